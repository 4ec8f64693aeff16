#include "LevelWatcher.h"

#include "ActivityLog.h"
#include "AppState.h"
#include "LanguageTable.h"
#include "MemorySampler.h"
#include "Numbers.h"

#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace tavlin {

LevelWatcher::LevelWatcher(AppState& state, MemorySampler& sampler, ActivityLog& log,
                           LanguageTable& language, TrayPort& tray, QObject* parent)
    : QObject(parent), m_state(state), m_sampler(sampler), m_log(log), m_language(language),
      m_tray(tray) {
    connect(&m_sampler, &MemorySampler::sampled, this, &LevelWatcher::evaluate);
    connect(&m_sampler, &MemorySampler::granularityAnnounced, this, &LevelWatcher::evaluate);
    m_clock = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

bool LevelWatcher::reached(const std::optional<int>& level, int freePercent, bool atOrBelow) {
    if (!level)
        return true;
    return atOrBelow ? freePercent <= *level : freePercent >= *level;
}

AppState::Level LevelWatcher::levelOf(const AppState& state, int freePercent) {
    if (reached(state.txt_Level1(), freePercent, true))
        return AppState::Emergency;
    if (reached(state.txt_Level3(), freePercent, false))
        return AppState::Optimal;
    return AppState::Between;
}

void LevelWatcher::noteLevel(int flag, int logLine) {
    m_state.LevelFlag = flag;
    m_tray.ShowIcon();
    if (logLine < 0)
        return;
    m_log.append(ActivityLog::blankEntry());
    m_log.append(m_language.LineText(logLine) + QLatin1Char(' ') + ActivityLog::timestamp());
}

bool LevelWatcher::requestEmergencyRun() {
    // A run that did not help does not help the next time either while nothing changes (on a
    // machine without swap every block is refused; much file cache leaves the kernel nothing
    // the user would see): each would log its group, flash the busy pointer and notify. So the
    // watcher waits before it asks again, longer each time, until a run helps. The level
    // leaving the emergency state and coming back ends no wait: a load that hovers at the
    // level would otherwise ask at every return.
    if (m_wait > 0 && m_clock() < m_waitUntil)
        return false;
    m_runAsked = true;
    const bool made = m_request();
    // A run refused at once has ended already; one whose work goes on ends later.
    const bool goesOn = made && m_runAsked;
    m_runAsked = false;
    return goesOn;
}

void LevelWatcher::automaticRunEnded(bool helped) {
    m_runAsked = false;
    if (helped) {
        m_wait = 0;
    } else {
        m_wait = m_wait > 0 ? std::min(2 * m_wait, LongestWaitMs) : FirstWaitMs;
        m_waitUntil = m_clock() + m_wait;
        if (m_language.lines().size() > WaitLine)
            m_log.append(
                m_language.fill(m_language.LineText(WaitLine),
                                {QLocale().toString(static_cast<qlonglong>(m_wait / 1000))}));
    }
    // The rest of the evaluation that asked for the run, as if the run had been one step of
    // it: the emergency level is noted after the run's entries.
    if (m_noteAfterRun) {
        m_noteAfterRun = false;
        noteEmergency();
    }
}

void LevelWatcher::noteEmergency() {
    if (m_state.LevelFlag != AppState::Emergency)
        noteLevel(AppState::Emergency, 64);
}

void LevelWatcher::startAutomaticRuns() {
    m_automaticRuns = true;
    if (m_sampler.hasSample())
        evaluate();
}

void LevelWatcher::evaluate() {
    // No sample yet (the evaluation at start-up) leaves the free percentage at 0, the
    // emergency state. A load of 0 % means all memory is free.
    int freePercent = 0;
    if (m_sampler.hasSample()) {
        const double load = static_cast<double>(m_sampler.status().dwMemoryLoad);
        if (const auto free = roundHalfEven(100.0 - load, INT16_MIN, INT16_MAX))
            freePercent = static_cast<int>(*free);
    }
    m_freePercent = freePercent;
    emit freePercentChanged(freePercent);

    const AppState::Level level = levelOf(m_state, freePercent);
    if (level == AppState::Emergency) {
        m_tray.IconPicture(TrayPicture::Red);
        if (m_automaticRuns && m_state.Check1() == 1 && m_request && requestEmergencyRun()) {
            // The run goes on: its end brings the rest of this evaluation.
            m_noteAfterRun = true;
            return;
        }
        noteEmergency();
    } else if (level == AppState::Optimal) {
        m_tray.IconPicture(TrayPicture::Green);
        if (m_state.LevelFlag != AppState::Optimal)
            noteLevel(AppState::Optimal, 65);
    } else {
        m_tray.IconPicture(TrayPicture::Yellow);
        if (m_state.LevelFlag != AppState::Between)
            noteLevel(AppState::Between, -1);
    }
}

} // namespace tavlin
