#pragma once

#include "Ports.h"

#include <QObject>

#include <functional>

namespace tavlin {

class ActivityLog;
class AppState;
class LanguageTable;
class MemorySampler;

/// Turns the newest memory load into the free-memory percentage and compares it with the
/// emergency and optimal levels: it sets the tray picture on every evaluation, asks for an
/// emergency run while the emergency level is reached and automatic optimisation is on, and
/// notes each change of level in LevelFlag, on the tray icon and in the log. It runs on every
/// change of a statistics row, inside the write of that row.
class LevelWatcher : public QObject {
    Q_OBJECT
public:
    using EmergencyRequest = std::function<void()>;

    LevelWatcher(AppState& state, MemorySampler& sampler, ActivityLog& log, LanguageTable& language,
                 TrayPort& tray, QObject* parent = nullptr);

    /// The emergency optimisation request; it handles its own failures.
    void setEmergencyRequest(EmergencyRequest request) { m_request = std::move(request); }

    /// One evaluation of the levels.
    void evaluate();
    /// Value of the free-memory bar, 0 to 100 when row 0 holds a load.
    int ProgressBar2() const { return m_freePercent; }

signals:
    void freePercentChanged(int percent);

private:
    /// True when the level text is no number or the free percentage is on its side of it.
    static bool reached(const QString& levelText, int freePercent, bool atOrBelow);
    void noteLevel(int flag, int logLine);

    AppState& m_state;
    MemorySampler& m_sampler;
    ActivityLog& m_log;
    LanguageTable& m_language;
    TrayPort& m_tray;
    EmergencyRequest m_request;
    int m_freePercent = 0;
};

} // namespace tavlin
