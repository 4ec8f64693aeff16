#pragma once

#include "MemoryStatus.h"
#include "Ports.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QTimer;

namespace tavlin {

class ActivityLog;
class AppState;
class LanguageTable;
class MemorySampler;
class MemoryServices;
class RunPanel;
class RunWay;
class WorkThread;

/// The optimisation run, from the request to its report: one object that goes through three
/// phases and owns everything a run does on its way.
///
///   Idle ──request──▶ Freeing ──memory freed, refused or failed──▶ Reporting ──▶ Idle
///
/// - Idle: no run. A request (request()) runs at once.
/// - Freeing: the opening log group, the refusals every run makes, then one of two ways
///   (RunWay): with the kernel-reclaim preference on and a group offered by the memory
///   services, the kernel reclaims what a block would push out (ReclaimWay); else one block of
///   that size is written and released, so that the system pushes other programs' pages out
///   (BlockWay). The way's work runs on a thread of the run's own (WorkThread) while the GUI
///   thread goes back to its event loop: it paints and answers the window system but takes no
///   user input and fires no timer; the window port only paints and shows the busy pointer.
///   The run goes on when the work's end comes from the event loop: no slot runs an event
///   loop inside itself.
/// - Reporting: a completed run's closing sample and log group and the window back to the tray
///   after a tray run; for every run, runEnded(). The closing sample runs the level watcher
///   inside the run, whose emergency request is then turned away.
///
/// Requests that come while a run is in progress are decided in one place (request()): those of
/// the tray and the command line wait until the run has ended; the level watcher's and the
/// window's are turned away. The graph timer runs again however a run ends. Figures are 64-bit:
/// a size whose bytes do not fit a signed 64-bit value is no size.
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
        /// What the run set out to free: its size less the memory available at its start
        /// (what a block pushes out); 0 for a run refused before its size was known.
        std::int64_t asked = 0;
        /// The memory group the run freed memory from (a kernel run's); empty for the machine.
        std::string group;

        /// Whether the run made a difference the user sees: it completed and raised the
        /// available memory by a quarter of what it asked at least, or by 16 MB, whichever is
        /// less.
        bool helped() const;
    };

    /// Where the run is in its life.
    enum class Phase {
        Idle,      ///< no run
        Freeing,   ///< from the request to the end of the way's work, or a refusal
        Reporting, ///< the closing sample and log group, and runEnded()
    };
    /// What became of a request.
    enum class Answer {
        Ran,        ///< it was made at once (a run it started may still go on)
        Waiting,    ///< a run is in progress: it runs once that has ended, from the event loop
        TurnedAway, ///< a run is in progress: it is dropped
    };

    /// Whether a request of `origin` that comes during a run waits for its end. The tray's and
    /// the command line's do: the user asked, from outside the window. The level watcher's do
    /// not (the run's closing sample evaluates the levels again, and a later run on an old
    /// sample would answer no emergency), nor the window's, whose input the run holds back.
    static constexpr bool waitsForTheRun(Origin origin) {
        return origin == Origin::Tray || origin == Origin::CommandLine;
    }
    /// The one door for everything that may start a run or must not come between its steps
    /// (the tray's view and close items too): runs `ask` at once when no run is in progress,
    /// else lets it wait or turns it away by waitsForTheRun(origin). Waiting requests run in
    /// the order they came, from the event loop once the run has ended; one of them may start
    /// a run, and the rest then wait for that one.
    Answer request(Origin origin, std::function<void()> ask);

    /// A run with a block of `requestedBytes`. A run that is refused, or fails, before its
    /// way's work has ended by the time this returns; else it returns once the work has
    /// started on its own thread (WorkThread), and the run goes on from the event loop when
    /// the work has ended: the closing sample and every level-watcher evaluation that sample
    /// causes, then runEnded(). Called during a run (which request() keeps from happening) it
    /// does nothing.
    void Optimize_RAM(std::int64_t requestedBytes, Origin origin = Origin::Window);
    /// A request whose size is no size (see requestedBytes): the failure exit without a run.
    /// Nothing is logged or shown and the graph timer runs again.
    void sizeUnreadable(Origin origin = Origin::Window);
    Phase phase() const { return m_phase; }
    /// True from the start of Optimize_RAM until the run has ended, also while its work runs
    /// and while the closing sample runs.
    bool running() const { return m_phase != Phase::Idle; }
    /// How the last run that ended ended; Completed before any run.
    End lastEnd() const { return m_record.end; }
    /// What the last run that ended did; read it on runEnded().
    const Record& lastRun() const { return m_record; }
    /// The summary of a run from `before` to `after` in the words of `pattern` (line 196 of
    /// `language`): the available memory it gained in whole MB (none when it lost some), and
    /// the two loads, as numbers of the default locale.
    static QString summary(const LanguageTable& language, const QString& pattern,
                           const MemoryStatus& before, const MemoryStatus& after);

    /// The bytes of a requested size in MB: the text read in the default locale, then
    /// bytesOfMB. Empty when the text is no number.
    static std::optional<std::int64_t> requestedBytes(const QString& txtMB);
    /// The bytes of `mb` megabytes: halves to the even neighbour, times 1,048,576. Empty when
    /// the bytes do not fit a signed 64-bit value.
    static std::optional<std::int64_t> bytesOfMB(double mb);

signals:
    /// The run has ended, whichever way; emitted while Reporting, before the waiting requests.
    void runEnded();
    /// The run moved to `phase`.
    void phaseChanged(tavlin::OptimizeEngine::Phase phase);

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

    /// How far a step of the run took it.
    enum class Step {
        Ended,   ///< the run has completed or was refused (m_held.refused)
        Failed,  ///< the failure exit
        Working, ///< the way's work runs on its own thread; workEnded() goes on
    };
    /// A run from Idle: Freeing, `freeing` up to the work's start, or to the run's end.
    void begin(Origin origin, const std::function<Step()>& freeing);
    /// From the event loop, once the way's work has ended: the rest of the run.
    void workEnded();
    /// The run's end, however it came: the failure exit when it says so, then runEnded()
    /// while Reporting, and Idle.
    void end(Step step);
    static Step ended(bool ok);
    void enter(Phase phase);
    /// The requests that waited for the run, in order, until one starts a run.
    void runWaitingRequests();
    /// The run's steps in order up to the way's work.
    Step run(std::int64_t requestedBytes);
    /// The run's steps after the way's work: its outcome and the report.
    Step afterWork();
    /// The opening log group; false when the table lacks one of its lines.
    bool logOpening();
    /// The granules and bytes of the block; empty when they do not fit.
    std::optional<Size> blockSize(std::int64_t requestedBytes) const;
    /// The way this run frees memory in; the only place where it is chosen.
    std::unique_ptr<RunWay> chooseWay(const Size& size);
    /// Logs the line of `entry` with its arguments; false when the table lacks the line.
    bool logEntry(int line, const QStringList& arguments);
    /// Starts the way's work on the run's own thread, showing the progress. The one place that
    /// decides how the GUI thread waits meanwhile: in its own event loop, with user input kept
    /// back and every timer held (WorkThread).
    void startWork(RunWay& way);
    void showProgress();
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
    Phase m_phase = Phase::Idle;
    /// What the run in progress holds; before m_work, which waits for the work that uses it.
    Held m_held;
    std::atomic<std::int64_t> m_done{0}; ///< the work's steps done
    int m_shown = 0;                     ///< the steps the progress bar shows
    std::unique_ptr<WorkThread> m_work;
    Record m_record;
    Record m_current;                            ///< the record of the run in progress
    std::deque<std::function<void()>> m_waiting; ///< requests waiting for the run's end
};

} // namespace tavlin
