#pragma once

#include "MemoryServices.h"

#include <QObject>
#include <QTimer>

#include <optional>
#include <string>

namespace tavlin {

class ActivityLog;
class LanguageTable;
class OptimizeEngine;

/// What a completed run cost: for a minute after it, what the machine had to read back into
/// memory (MemoryServices::readBacks, of the kernel run's group, else of the whole machine).
/// Then one log line says it: "Within a minute, 140 MB came back from swap and disk". The
/// pages a run pushes out come back as faults when their programs use them again; this is
/// the measure of that.
///
/// Its tooltip tells what came from swap and what from files; where the system counts only the
/// total (Windows), the line gives that total and the tooltip adds nothing.
///
/// No line where the system keeps no such counters, where they cannot be read at the end, or
/// where they went backwards (the group was made anew). A run that starts within the minute
/// ends the measure without a line: its own follows.
class RunCost : public QObject {
    Q_OBJECT
public:
    static constexpr int CostLine = 213; ///< "Within a minute, %1 MB came back from swap and disk"
    static constexpr int FiguresLine = 214; ///< "From swap %1 MB, from files %2 MB", its tooltip
    static constexpr int MeasureMs = 60 * 1000;

    RunCost(OptimizeEngine& engine, MemoryServices& memory, ActivityLog& log,
            LanguageTable& language, int measureMs = MeasureMs, QObject* parent = nullptr);

    /// How long after a run the measure ends; for tests that cannot wait a minute.
    void setMeasureMs(int ms) { m_timer.setInterval(ms); }
    /// True while a minute after a run is being measured.
    bool measuring() const { return m_timer.isActive(); }

signals:
    /// The measure of a run's minute ended: `line` is the log line it added, empty when no
    /// cost could be told (no counters, counters gone backwards, the next run began).
    void measured(const QString& line);

private:
    void runEnded();
    void measure();

    OptimizeEngine& m_engine;
    MemoryServices& m_memory;
    ActivityLog& m_log;
    LanguageTable& m_language;
    QTimer m_timer;
    std::string m_group;
    ReadBacks m_start;
};

} // namespace tavlin
