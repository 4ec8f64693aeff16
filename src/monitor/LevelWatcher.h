#pragma once

#include "AppState.h"

#include "Ports.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tavlin {

class ActivityLog;
class LanguageTable;
class MemorySampler;

/// Turns the newest memory load into the free-memory percentage and compares it with the
/// emergency and optimal levels: it sets the tray picture on every evaluation, asks for an
/// emergency run while the emergency level is reached and automatic optimisation is on, and
/// notes each change of level in LevelFlag, on the tray icon and in the log. It evaluates once
/// per sample, inside the sampler's announcement, and once when the granularity is first
/// shown at start-up, before any sample: with no load known yet, it takes 0 % free. An
/// emergency run goes on after the evaluation that asked for it has returned; the rest of that
/// evaluation (the level's note in the log) comes with the run's end (automaticRunEnded), so
/// the log reads as if the run had been one of its steps.
///
/// Automatic runs wait for startAutomaticRuns(): the start-up calls it once the saved options
/// are read, so that they, not the initial values, decide whether a run is made.

class LevelWatcher : public QObject {
    Q_OBJECT
public:
    /// Asks for an emergency run and handles its own failures; returns whether a run was made
    /// (it may still go on). How it went comes later, to automaticRunEnded().
    using EmergencyRequest = std::function<bool()>;
    /// A monotonic clock in milliseconds.
    using Clock = std::function<std::int64_t()>;
    /// After an automatic run that did not help, the next one waits this long; each further
    /// one that does not help doubles the wait, up to LongestWaitMs. A run that helps ends it.
    static constexpr std::int64_t FirstWaitMs = 30000;
    static constexpr std::int64_t LongestWaitMs = 15 * 60000;
    /// "The automatic run freed too little: the next waits %1 s."
    static constexpr int WaitLine = 209;

    LevelWatcher(AppState& state, MemorySampler& sampler, ActivityLog& log, LanguageTable& language,
                 TrayPort& tray, QObject* parent = nullptr);

    /// The emergency optimisation request.
    void setEmergencyRequest(EmergencyRequest request) { m_request = std::move(request); }
    /// The clock of the wait between automatic runs; a steady clock by default.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    /// One evaluation of the levels, on the sampler's last sample.
    void evaluate();
    /// The run that the emergency request made has ended; `helped`: it made a difference the
    /// user sees (OptimizeEngine::Record::helped). One that did not makes the next wait, and
    /// the log says how long.
    void automaticRunEnded(bool helped);
    /// From now on the emergency branch may ask for runs. Evaluates at once when a sample is at
    /// hand, so that the level found at start-up is judged by the saved options.
    void startAutomaticRuns();
    /// True from an automatic run that did not help until one that helps: automatic runs are
    /// spaced out, and they notify once in all that time.
    bool waiting() const { return m_wait > 0; }
    /// Value of the free-memory bar, 0 to 100 when row 0 holds a load.
    int ProgressBar2() const { return m_freePercent; }

    /// The level that `freePercent` free memory is at under the state's two levels: at or
    /// below the emergency level, else at or above the optimal level, else between them.
    static AppState::Level levelOf(const AppState& state, int freePercent);

signals:
    void freePercentChanged(int percent);

private:
    /// True when the level is empty or the free percentage is on its side of it.
    static bool reached(const std::optional<int>& level, int freePercent, bool atOrBelow);
    void noteLevel(int flag, int logLine);
    /// The emergency request, unless the runs before it did not help and their wait lasts;
    /// true when it made a run that goes on after this returns.
    bool requestEmergencyRun();
    /// Notes the emergency level where it is not noted yet.
    void noteEmergency();

    AppState& m_state;
    MemorySampler& m_sampler;
    ActivityLog& m_log;
    LanguageTable& m_language;
    TrayPort& m_tray;
    EmergencyRequest m_request;
    Clock m_clock;
    int m_freePercent = 0;
    bool m_automaticRuns = false;
    /// The wait after the last automatic run, milliseconds; 0 after one that helped.
    std::int64_t m_wait = 0;
    /// The clock time before which no automatic run is asked for.
    std::int64_t m_waitUntil = 0;
    /// While the emergency request is being made: no run it made has ended yet.
    bool m_runAsked = false;
    /// The evaluation that asked for the run in progress waits for its end to note the level.
    bool m_noteAfterRun = false;
};

} // namespace tavlin
