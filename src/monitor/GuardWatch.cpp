/*
 * Judges each memory sample against the guards found. It refreshes the guard set at most every
 * LookMs and keeps the nearest standing for the panel. It raises one warning per stretch of
 * closeness through the log and the notification port. m_armed and m_clearSince hold that state
 * across samples.
 */
#include "GuardWatch.h"

#include "ActivityLog.h"
#include "AppState.h"
#include "GuardText.h"
#include "HolderText.h"
#include "LanguageTable.h"
#include "Ports.h"

#include <chrono>

namespace tavlin {

GuardWatch::GuardWatch(OomGuards* guards, const AppState& state, ActivityLog& log,
                       const LanguageTable& language, NotificationPort& notifications,
                       QObject* parent)
    : QObject(parent), m_guards(guards), m_state(state), m_log(log), m_language(language),
      m_notifications(notifications) {
    m_clock = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

void GuardWatch::sample(const MemoryStatus& status) {
    const std::int64_t now = m_clock();
    // m_lookedAt is set only after a look, so the first sample always looks when guards exist.
    if (m_guards && (!m_lookedAt || now - *m_lookedAt >= LookMs)) {
        m_set = m_guards->look();
        m_lookedAt = now;
    }
    const auto standings = GuardDistance::measure(m_set, status);
    m_nearest = GuardDistance::nearest(standings);
    // Only standings inside their margin count here, while m_nearest still reports the closest
    // guard when none warns.
    const auto warning = GuardDistance::nearest(standings, true);

    // Samples come only when the figures change: a machine that stayed out of the margins
    // long enough before this sample has earned the next warning even if this one warns.
    if (!m_armed && m_clearSince && now - *m_clearSince >= QuietMs) {
        m_armed = true;
        m_clearSince.reset();
    }
    if (warning) {
        m_clearSince.reset();
        if (m_armed) {
            m_armed = false;
            warn(*warning);
        }
    } else if (!m_armed && !m_clearSince) {
        // This is set once per quiet stretch. Suppose a sample at 10 s starts it: a sample at 75 s
        // rearms the warning, since 65 s is at least QuietMs. A warning in between resets it.
        m_clearSince = now;
    }
    emit changed();
}

void GuardWatch::warn(const GuardStanding& standing) {
    const QString text = GuardText::notice(standing, m_language);
    const auto largest = m_largest ? m_largest() : std::nullopt;
    const QString named = largest ? HolderText::largest(*largest, m_language) : QString();
    m_log.append(text, named);
    if (m_state.preferences().quietNotifications)
        return;
    m_notifications.notify(m_language.lines().value(GuardText::TitleLine),
                           named.isEmpty() ? text : text + QLatin1Char('\n') + named, true);
}

} // namespace tavlin
