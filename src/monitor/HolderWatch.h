#pragma once

#include "MemoryHolders.h"

#include <QObject>
#include <QTimer>

namespace tavlin {

/// Keeps the list of the largest holders of memory (MemoryHolders) fresh for those who show
/// it: every 5 s while the memory details are on screen, or while the level is not the optimal
/// one (the tray's tooltip then names the largest), and never otherwise, so that an idle
/// Tavlin in the tray reads nothing more than its memory figures.
class HolderWatch : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t ListSize = 5;
    static constexpr int RefreshMs = 5000;

    /// `holders` may be null: the system offers no list, and nothing is ever shown.
    explicit HolderWatch(MemoryHolders* holders, QObject* parent = nullptr);

    bool available() const { return m_holders != nullptr; }
    /// The list of the last look; empty before the first.
    const HolderList& list() const { return m_list; }
    /// The largest holder after a fresh look; empty when there is none.
    std::optional<MemoryHolder> largestNow();

    /// Whether the memory details are on screen.
    void setShown(bool shown);
    /// Whether the level asks for the largest in the tooltip (yellow or red).
    void setAlarming(bool alarming);
    /// True while the list is kept fresh.
    bool watching() const { return m_timer.isActive(); }

signals:
    /// A look has been taken.
    void changed();

private:
    void look();
    void follow();

    MemoryHolders* m_holders;
    QTimer m_timer;
    HolderList m_list;
    bool m_shown = false;
    bool m_alarming = false;
};

} // namespace tavlin
