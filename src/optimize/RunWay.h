#pragma once

#include <QStringList>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace tavlin {

class RunPanel;

/// How a run frees memory once its size has passed the refusals that every run makes: by
/// writing a block larger than what is available (BlockWay) or by asking the kernel to reclaim
/// that much from a memory group (ReclaimWay). OptimizeEngine chooses one per run and drives
/// it; the way does the memory work and tells the engine what to log.
///
/// Threads: everything on the GUI thread but work(), which runs on the run's own thread
/// (WorkThread) and touches nothing but what the way holds and the progress counter.
class RunWay {
public:
    /// A log entry or refusal the way asks for: a line of the language table and the texts
    /// for its %1, %2 ….
    struct Entry {
        int line = -1;
        QStringList arguments;
    };
    /// How the way's part of the run ended.
    struct Outcome {
        enum class Kind {
            Completed, ///< the memory was freed; `note`, when set, is logged before the close
            Refused,   ///< the run is refused with `note`'s line
            Failed,    ///< the failure exit
        };
        Kind kind = Kind::Completed;
        std::optional<Entry> note;
    };

    RunWay() = default;
    RunWay(const RunWay&) = delete;
    RunWay& operator=(const RunWay&) = delete;
    /// Gives back whatever the way still holds (the failure exit relies on it).
    virtual ~RunWay() = default;

    /// The refusal of this way before anything of it is logged or shown; nothing when it can
    /// go on.
    virtual std::optional<int> refusal() = 0;
    /// The log entry that names the way, the last of the run's opening group.
    virtual Entry wayEntry() const = 0;
    /// The memory group the way frees memory from, as KernelReclaim::group() names it; empty
    /// for the whole machine.
    virtual std::string memoryGroup() const { return {}; }
    /// The size of the work, which the engine shows on the panel: its steps (the progress bar
    /// counts them) and the bytes it frees.
    struct Plan {
        std::int64_t steps = 0;
        std::int64_t bytes = 0;
    };
    virtual Plan plan() = 0;
    /// After the plan is shown: takes what the work needs; false when that was refused (the
    /// run is refused with `refusedLine()`).
    virtual bool prepare(RunPanel& panel) = 0;
    /// The line of a refused prepare().
    virtual int refusedLine() const = 0;
    /// The work, on the run's thread; `done` counts the progress bar's steps.
    virtual void work(std::atomic<std::int64_t>& done) = 0;
    /// After the work, on the GUI thread: how it went.
    virtual Outcome outcome() = 0;
};

} // namespace tavlin
