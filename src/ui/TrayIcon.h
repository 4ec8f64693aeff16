#pragma once

#include "Ports.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <array>
#include <optional>

namespace tavlin {

/// The notification-area icon over QSystemTrayIcon, with the tooltip "Tavlin". ShowIcon
/// waits for a tray host when none is up yet (a desktop that is still starting) and puts the
/// icon up as soon as one appears.
class TrayIcon final : public QObject, public TrayPort {
    Q_OBJECT
public:
    static constexpr int RetryIntervalMs = 1000;

    explicit TrayIcon(QObject* parent = nullptr);

    void IconPicture(TrayPicture picture) override;
    void ShowIcon() override;
    void RemoveIcon() override;

    /// The picture a level shows, from the program's resources.
    static QIcon pictureIcon(TrayPicture picture);
    QSystemTrayIcon& icon() { return m_icon; }
    bool waitingForTray() const { return m_retry.isActive(); }

private:
    void retryShow();

    QSystemTrayIcon m_icon;
    QTimer m_retry;
    /// The level pictures, decoded once: the watcher sets one on every evaluation.
    std::array<QIcon, 3> m_pictures;
    std::optional<TrayPicture> m_current;
};

} // namespace tavlin
