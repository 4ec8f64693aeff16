/*
 * On each runEnded of the engine, reads the engine's last run record, drops it when notifications
 * are quiet or a watcher wait has already notified, turns it into a notice through the static
 * noticeFor, adds the largest holder for watcher runs, and hands title, text and warning flag to
 * the notification port.
 */
#include "RunNotifier.h"

#include "AppState.h"
#include "HolderText.h"
#include "LanguageTable.h"
#include "Ports.h"

namespace tavlin {

RunNotifier::RunNotifier(OptimizeEngine& engine, const AppState& state, LanguageTable& language,
                         NotificationPort& notifications, QObject* parent)
    : QObject(parent), m_engine(engine), m_state(state), m_language(language),
      m_notifications(notifications) {
    connect(&m_engine, &OptimizeEngine::runEnded, this, &RunNotifier::runEnded);
}

// Only a non-empty message can give a notice: completed runs give plain notices, refused runs give
// warnings unless they were started from the window, and failed runs never give one.
std::optional<RunNotifier::Notice> RunNotifier::noticeFor(const OptimizeEngine::Record& run,
                                                          LanguageTable& language) {
    if (run.message.isEmpty())
        return std::nullopt;
    switch (run.end) {
    case OptimizeEngine::End::Completed:
        return Notice{language.LineText(FinishedTitleLine), run.message, false};
    case OptimizeEngine::End::Refused:
        if (run.origin == OptimizeEngine::Origin::Window)
            return std::nullopt;
        return Notice{language.LineText(RefusedTitleLine), run.message, true};
    case OptimizeEngine::End::Failed:
        break;
    }
    return std::nullopt;
}

void RunNotifier::runEnded() {
    if (m_state.preferences().quietNotifications)
        return;
    // Emitted before the watcher hears how its run went: a wait that lasts already notified.
    const OptimizeEngine::Record& run = m_engine.lastRun();
    // An unset waiting callback never holds a notice back, and a watcher run that helped still
    // notifies during a wait.
    if (run.origin == OptimizeEngine::Origin::Watcher && m_waiting && m_waiting() && !run.helped())
        return;
    auto notice = noticeFor(run, m_language);
    if (!notice)
        return;
    if (run.origin == OptimizeEngine::Origin::Watcher && m_largest) {
        // A language file of an older version without the line names none.
        const auto largest = m_largest();
        const QString named = largest ? HolderText::largest(*largest, m_language) : QString();
        if (!named.isEmpty())
            notice->text += QLatin1Char('\n') + named;
    }
    m_notifications.notify(notice->title, notice->text, notice->warning);
}

} // namespace tavlin
