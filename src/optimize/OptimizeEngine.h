#pragma once

#include "MemoryStatus.h"
#include "Ports.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace tavlin {

class ActivityLog;
class AppState;
class LanguageTable;
class MemorySampler;
class MemoryServices;
class RunPanel;
class RunWay;

/// One optimisation run: when the requested size makes a block larger than the physical
/// memory the last sample found available, the run frees memory one of two ways (RunWay):
/// with the kernel-reclaim preference on and a group offered by the memory services, the kernel
/// reclaims what a block would push out (ReclaimWay); else one block of that size is written
/// and released, so that the system pushes other programs' pages out (BlockWay). The run
/// reports itself in the log and on the optimisation panel, and restarts the graph timer
/// however it ends.
///
/// The way's work runs on a thread of the run's own (WorkThread) while the GUI thread keeps
/// the window alive; the window port only paints and shows the busy pointer. Figures are
/// 64-bit: a size whose bytes do not fit a signed 64-bit value is no size.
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
        NothingToFreeLine = 90,  ///< block of 0 bytes or less
        NotLargerLine = 91,      ///< block not larger than the available physical memory
        NoMemoryLine = 94,       ///< reservation or commit refused
        SummaryLine = 196,       ///< "Freed %1 MB · memory load %2 % → %3 %"
        KernelWayLine = 205,     ///< "Way: the kernel reclaims memory from %1"
        BlockWayLine = 206,      ///< "Way: a memory block is written"
        KernelPartialLine = 207, ///< "The kernel freed %1 MB of the %2 MB asked for."
        GroupTooSmallLine = 208, ///< the group does not hold that much to reclaim
    };
    static constexpr std::int64_t BytesPerMB = 1048576;
    /// How often the progress is shown while the block is written, in milliseconds.
    static constexpr int ProgressIntervalMs = 33;

    OptimizeEngine(AppState& state, MemorySampler& sampler, ActivityLog& log,
                   LanguageTable& language, MemoryServices& memory, RunPanel& panel,
                   MainWindowPort& window, QTimer& timerGraph, QObject* parent = nullptr);
    ~OptimizeEngine() override;

    /// How a run ended.
    enum class End {
        Completed, ///< the memory was freed (the block written and released, or reclaimed)
        Refused,   ///< a refusal line was shown and logged
        Failed,    ///< the failure exit: nothing shown
    };
    /// Who asked for a run.
    enum class Origin {
        Window,      ///< the Go button or the size list, which show a refusal themselves
        Tray,        ///< a quick size of the tray menu
        Watcher,     ///< the level watcher, at the emergency level
        CommandLine, ///< `tavlin --free`
    };
    /// What the last run that ended did.
    struct Record {
        Origin origin = Origin::Window;
        End end = End::Completed;
        /// The refusal's text for a refused run; for a completed one the summary line
        /// (empty when the language table lacks it).
        QString message;
        MemoryStatus before; ///< the sample the run started from
        MemoryStatus after;  ///< its closing sample; for a refused run the same as before
    };

    /// Runs once with a block of `requestedBytes`. Synchronous: it returns after the closing
    /// sample and every level-watcher evaluation that sample caused. While the block is
    /// written, events other than user input and timers are handled (WorkThread); running()
    /// tells those that would ask for a run to wait for runEnded().
    End Optimize_RAM(std::int64_t requestedBytes, Origin origin = Origin::Window);
    /// A request whose size is no size (see requestedBytes): the failure exit without a run.
    /// Nothing is logged or shown and the graph timer runs again.
    End sizeUnreadable(Origin origin = Origin::Window);
    /// True from the start of Optimize_RAM until it ends, also while the closing sample runs.
    bool running() const { return m_running; }
    /// How the last run that ended ended; Completed before any run.
    End lastEnd() const { return m_record.end; }
    /// What the last run that ended did; read it on runEnded().
    const Record& lastRun() const { return m_record; }
    /// The summary of a run from `before` to `after` in the words of `pattern` (line 196):
    /// the available memory it gained in whole MB (none when it lost some), and the two
    /// loads, as numbers of the default locale.
    static QString summary(const QString& pattern, const MemoryStatus& before,
                           const MemoryStatus& after);

    /// The bytes of a requested size in MB: the text read in the default locale, then
    /// bytesOfMB. Empty when the text is no number.
    static std::optional<std::int64_t> requestedBytes(const QString& txtMB);
    /// The bytes of `mb` megabytes: halves to the even neighbour, times 1,048,576. Empty when
    /// the bytes do not fit a signed 64-bit value.
    static std::optional<std::int64_t> bytesOfMB(double mb);

signals:
    /// The outermost run has ended, whichever way.
    void runEnded();

private:
    /// What the failure exit undoes: the way, with what it holds, and the busy pointer.
    struct Held {
        std::unique_ptr<RunWay> way;
        bool busy = false;
        bool refused = false; ///< the run ended with a refusal
    };
    /// The block that a request of `requestedBytes` gets: a whole number of granules.
    struct Size {
        std::int64_t granularity;
        std::int64_t granules;
        std::int64_t bytes;
    };

    /// Ends a run: the failure exit when `run` says so, then runEnded() for the outermost.
    End finish(Origin origin, const std::function<bool(Held&)>& run);
    /// The run's steps in order; false when they end through the failure exit.
    bool run(Held& held, std::int64_t requestedBytes);
    /// The opening log group; false when the table lacks one of its lines.
    bool logOpening();
    /// The granules and bytes of the block; empty when they do not fit.
    std::optional<Size> blockSize(std::int64_t requestedBytes) const;
    /// The way this run frees memory in; the only place where it is chosen.
    std::unique_ptr<RunWay> chooseWay(const Size& size);
    /// Logs the line of `entry` with its arguments; false when the table lacks the line.
    bool logEntry(int line, const QStringList& arguments);
    /// The way's work on the run's own thread, showing the progress.
    void work(RunWay& way);
    /// The closing sample and log group, and the window back to the tray after a tray run.
    bool report(Held& held);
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
    Record m_record;
    Record m_current; ///< the record of the outermost run in progress
};

} // namespace tavlin
