#pragma once

#include "MemoryHolders.h"
#include "OptimizeEngine.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tavlin {

class AppState;
class LanguageTable;
class NotificationPort;

/// Tells the desktop how a run ended, through the tray icon's notifications: a completed run
/// with its summary ("Freed 812 MB · memory load 80 % → 45 %"), a refused one with the
/// refusal's text when it was asked for away from the window (the tray, the level watcher,
/// the command line); the Go button and the size list show their refusals on the panel
/// already. Nothing while the quiet option is on, nothing for the failure exit, and one notice
/// for the automatic runs that do not help in a row. The notices of the runs that the level
/// watcher starts at the emergency level name the largest holder of memory where there is one.
class RunNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr int FinishedTitleLine = 197;
    static constexpr int RefusedTitleLine = 198;

    struct Notice {
        QString title;
        QString text;
        bool warning = false;
    };

    RunNotifier(OptimizeEngine& engine, const AppState& state, LanguageTable& language,
                NotificationPort& notifications, QObject* parent = nullptr);

    /// True while the level watcher spaces its automatic runs out because they did not help:
    /// its runs that do not help then tell nothing, so that a wait notifies once.
    void setAutomaticRunsWaiting(std::function<bool()> waiting) { m_waiting = std::move(waiting); }
    /// The largest holder of memory now, for the notices of automatic runs.
    void setLargestHolder(std::function<std::optional<MemoryHolder>()> largest) {
        m_largest = std::move(largest);
    }

    /// The notice for `run`, or none.
    static std::optional<Notice> noticeFor(const OptimizeEngine::Record& run,
                                           LanguageTable& language);

private:
    void runEnded();

    OptimizeEngine& m_engine;
    const AppState& m_state;
    LanguageTable& m_language;
    NotificationPort& m_notifications;
    std::function<bool()> m_waiting;
    std::function<std::optional<MemoryHolder>()> m_largest;
};

} // namespace tavlin
