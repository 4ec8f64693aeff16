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
/// shown at start-up, before any sample: with no load known yet, it takes 0 % free.
///
/// Automatic runs wait for startAutomaticRuns(): the start-up calls it once the saved options
/// are read, so that they, not the initial values, decide whether a run is made.

class LevelWatcher : public QObject {
    Q_OBJECT
public:
    /// Asks for an emergency run and handles its own failures; returns false when the run it
    /// started was refused or failed, true when it completed or no run was started.
    using EmergencyRequest = std::function<bool()>;
    /// A monotonic clock in milliseconds.
    using Clock = std::function<std::int64_t()>;
    /// After an emergency run that was refused or failed, no emergency run is asked for during
    /// this many milliseconds, or until the level has left the emergency state and come back.
    static constexpr std::int64_t RefusalPauseMs = 30000;

    LevelWatcher(AppState& state, MemorySampler& sampler, ActivityLog& log, LanguageTable& language,
                 TrayPort& tray, QObject* parent = nullptr);

    /// The emergency optimisation request.
    void setEmergencyRequest(EmergencyRequest request) { m_request = std::move(request); }
    /// The clock of the pause after a refused emergency run; a steady clock by default.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    /// One evaluation of the levels, on the sampler's last sample.
    void evaluate();
    /// From now on the emergency branch may ask for runs. Evaluates at once when a sample is at
    /// hand, so that the level found at start-up is judged by the saved options.
    void startAutomaticRuns();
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
    /// The emergency request, unless a refused or failed one asks for a pause.
    void requestEmergencyRun();

    AppState& m_state;
    MemorySampler& m_sampler;
    ActivityLog& m_log;
    LanguageTable& m_language;
    TrayPort& m_tray;
    EmergencyRequest m_request;
    Clock m_clock;
    int m_freePercent = 0;
    bool m_automaticRuns = false;
    /// Set when an emergency run was refused or failed: the clock time before which no
    /// further one is asked for while the level stays at emergency.
    std::optional<std::int64_t> m_pausedUntil;
};

} // namespace tavlin
