/*
 * Tells of out-of-memory kills from two sources: a once-a-second read of the kill counter and the
 * guard's report callback. look compares each reading with the stored base, and reported counts
 * reports not yet matched by a rise. Both end in tell, which logs and notifies.
 */
#include "KillWatch.h"

#include "ActivityLog.h"
#include "AppState.h"
#include "LanguageTable.h"
#include "Ports.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tavlin {

namespace {

qint64 steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

KillWatch::KillWatch(OomKills* kills, const AppState& state, ActivityLog& log,
                     const LanguageTable& language, NotificationPort& notifications, Clock clock,
                     QObject* parent)
    : QObject(parent), m_kills(kills), m_state(state), m_log(log), m_language(language),
      m_notifications(notifications), m_clock(clock ? std::move(clock) : Clock(steadyMs)) {
    m_timer.setInterval(PeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &KillWatch::look);
}

void KillWatch::start() {
    if (m_started || !m_kills)
        return;
    m_started = true;
    // The base is taken before the timer runs, so kills that happened before start are never told.
    m_base = m_kills->count();
    m_timer.start();
    // Reports come from the event loop of this thread, after start() has returned.
    m_kills->watchReports(
        [this](const std::string& group) { reported(QString::fromStdString(group)); });
}

void KillWatch::look() {
    if (!m_kills)
        return;
    const auto now = m_kills->count();
    if (!now)
        return;
    // The new reading becomes the base even when it tells nothing, so a switch of group restarts
    // the comparison from it.
    const auto base = std::exchange(m_base, now);
    if (!base || base->group != now->group || now->kills <= base->kills)
        return;
    qint64 rise = now->kills - base->kills;
    // For example, with reports at 1000 and 1500 ms and a rise of 3 at 3000 ms, two kills are
    // matched and one is told, leaving no report unmatched. More than SameKillMs after the last
    // report, the old reports are dropped and the whole rise is told.
    if (m_unmatchedReports > 0 && m_clock() - m_lastReportMs <= SameKillMs) {
        const qint64 matched = std::min<qint64>(rise, m_unmatchedReports);
        rise -= matched;
        m_unmatchedReports -= static_cast<int>(matched);
    } else {
        m_unmatchedReports = 0;
    }
    if (rise > 0)
        tell(QString::fromStdString(now->group), rise);
}

void KillWatch::reported(const QString& group) {
    if (m_clock() - m_lastReportMs > SameKillMs)
        m_unmatchedReports = 0;
    ++m_unmatchedReports;
    m_lastReportMs = m_clock();
    tell(group, 1);
}

QString KillWatch::unitOf(const QString& group) {
    QString unit = group.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    for (QChar& c : unit) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return unit.trimmed();
}

void KillWatch::tell(const QString& group, qint64 entries) {
    const QString title = m_language.lines().value(TitleLine);
    const QString unit = unitOf(group);
    const QString entry =
        unit.isEmpty() ? title : m_language.fill(m_language.lines().value(EndedLine), {unit});
    // A rise of 50 writes 20 entries but still sends one notice.
    for (qint64 n = 0; n < std::min<qint64>(entries, MaxEntriesPerLook); ++n)
        m_log.append(entry);
    if (!m_state.preferences().quietNotifications)
        m_notifications.notify(title, unit, true);
}

} // namespace tavlin
