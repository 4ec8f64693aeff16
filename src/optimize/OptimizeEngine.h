#pragma once

#include "Ports.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class QTimer;

namespace tavlin {

class ActivityLog;
class AppState;
class LanguageTable;
class MemorySampler;
class MemoryServices;
class RunPanel;

/// One optimisation run: when the size in txtMB (megabytes) makes a block larger than the
/// physical memory the last sample found available, the run reserves and commits one block
/// of virtual memory of that size, writes every byte of it once, granule by granule, and
/// releases it, so that the system pushes other programs' pages out and physical memory
/// becomes free. The run reports itself in the log and on the optimisation panel, and
/// restarts the graph timer however it ends.
///
/// Figures are 64-bit: a size whose bytes do not fit a signed 64-bit value, or a txtMB that is
/// no number, ends the run silently (nothing logged, nothing shown).
class OptimizeEngine : public QObject {
    Q_OBJECT
public:
    /// Texts of the language table that the run uses.
    enum Line {
        AvailableLine = 30,
        LoadBeforeLine = 60,
        LoadAfterLine = 61,
        StartedLine = 62,
        FinishedLine = 63,
        NothingToFreeLine = 90, ///< block of 0 bytes or less
        NotLargerLine = 91,     ///< block not larger than the available physical memory
        NoMemoryLine = 94,      ///< reservation or commit refused
    };
    /// Protection of the reservation and the commit: read-write, not cached.
    static constexpr std::uint32_t Protection = 0x204;
    static constexpr std::int64_t BytesPerMB = 1048576;

    OptimizeEngine(AppState& state, MemorySampler& sampler, ActivityLog& log,
                   LanguageTable& language, MemoryServices& memory, RunPanel& panel,
                   MainWindowPort& window, QTimer& timerGraph, QObject* parent = nullptr);

    /// How a run ended.
    enum class End {
        Completed, ///< the block was written and released
        Refused,   ///< a refusal line was shown and logged
        Failed,    ///< the failure exit: nothing shown
    };

    /// Runs once with the size that stands in txtMB. Synchronous: it returns after the closing
    /// sample and every level-watcher evaluation that sample caused. While the block is
    /// written the window stays alive (MainWindowPort::workWhileAlive), so events other than
    /// user input and timers are handled meanwhile; running() tells those that would ask for
    /// a run to wait for runEnded().
    End Optimize_RAM();
    /// True from the start of Optimize_RAM until it ends, also while the closing sample runs.
    bool running() const { return m_running; }
    /// How the last run that ended ended; Completed before any run.
    End lastEnd() const { return m_lastEnd; }

    /// The bytes of a requested size in MB: the text read in the default locale, halves to the
    /// even neighbour, times 1,048,576. Empty when the text is no number or the bytes do not
    /// fit a signed 64-bit value.
    static std::optional<std::int64_t> requestedBytes(const QString& txtMB);

signals:
    /// The outermost run has ended, whichever way.
    void runEnded();

private:
    /// What the failure exit undoes: a block that exists and the busy pointer.
    struct Held {
        std::uintptr_t reservation = 0;
        bool busy = false;
        bool refused = false; ///< the run ended with a refusal
    };
    /// The run's steps; false when they end through the failure exit.
    bool run(Held& held);
    /// Shows and logs the refusal text of `line`; false when the table lacks the line.
    bool refuse(Held& held, int line);
    /// Selects the line and returns its text; empty when the table lacks the line, which
    /// ends the run through the failure exit.
    std::optional<QString> line(int n);
    void failureExit(Held& held);
    /// A log entry of the last sample's memory load after `caption`.
    QString loadEntry(const QString& caption) const;
    void enableTimerGraph();

    AppState& m_state;
    MemorySampler& m_sampler;
    ActivityLog& m_log;
    LanguageTable& m_language;
    MemoryServices& m_memory;
    RunPanel& m_panel;
    MainWindowPort& m_window;
    QTimer& m_timerGraph;
    bool m_running = false;
    End m_lastEnd = End::Completed;
};

} // namespace tavlin
