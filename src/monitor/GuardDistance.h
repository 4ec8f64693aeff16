#pragma once

#include "MemoryStatus.h"
#include "OomGuards.h"

#include <optional>
#include <vector>

namespace tavlin {

/// What ends programs when memory runs out.
enum class GuardKind {
    Earlyoom,     ///< earlyoom: available memory and free swap both at or below its minimums
    OomdSwap,     ///< systemd-oomd: swap use at its SwapUsedLimit
    OomdPressure, ///< systemd-oomd: memory pressure above its limit for its duration
    Kernel,       ///< Linux: memory and swap exhausted
    CommitLimit,  ///< Windows: the commit charge at the commit limit
};

/// Where the machine stands against one guard. Figures are percentages in the guard's own
/// measure: available memory or free swap (earlyoom), swap used (SwapUsedLimit), memory
/// pressure (the pressure limit), or the commit left (the kernel, the commit limit).
struct GuardStanding {
    GuardKind kind = GuardKind::Kernel;
    double limit = 0;           ///< where the guard acts
    double now = 0;             ///< where the machine stands
    double distance = 0;        ///< percentage points until the guard acts; 0 there and beyond
    bool warning = false;       ///< within the warning margin (GuardDistance::measure)
    double durationSeconds = 0; ///< OomdPressure: how long the pressure stays above the limit

    friend bool operator==(const GuardStanding&, const GuardStanding&) = default;
};

/// How close the machine is to each out-of-memory guard.
namespace GuardDistance {

/// The commit left, in percent, at which the kernel (Linux) or the commit limit (Windows)
/// warns: both act only at 0 % left, where a warning would come too late to save anything.
inline constexpr double CommitMarginPercent = 10;

/// The standings of the machine in `status` against the guards of `guards`, in the order of
/// GuardKind. A guard warns when the machine has come within half its way to it:
///  - earlyoom with minimums m and s % warns when available memory is at or below 2m % and
///    free swap at or below 2s % (10 % warns at 20 %). Its figure is whichever of the two is
///    farther from its minimum, since earlyoom waits for both. Without swap, memory alone.
///  - systemd-oomd's SwapUsedLimit u % warns when the free swap is at most twice what the
///    limit leaves (90 % used warns at 80 %); only where there is swap, and where it acts on
///    the user's units (OomdLimits::swapManaged).
///  - systemd-oomd's pressure limit p % warns at p/2 % (60 % at 30 %). It watches the
///    pressure of each cgroup over its duration; the system's avg10 (MemoryStatus::
///    memoryPressure) stands in for it here. Only where the system reports a pressure, and
///    where it acts on the user's units (OomdLimits::pressureManaged).
///  - the kernel and the commit limit warn at CommitMarginPercent of the commit left
///    (dwAvailPageFile of dwTotalPageFile).
/// None before a report with memory (dwTotalPhys and dwTotalPageFile above 0).
std::vector<GuardStanding> measure(const OomGuardSet& guards, const MemoryStatus& status);

/// The guard that acts first among `standings` (with `warningOnly`, among those that warn):
/// of earlyoom and systemd-oomd the one with the smallest distance, the first of equals; the
/// kernel or the commit limit only where neither is there. Where either runs, it acts before
/// memory and swap are exhausted (earlyoom's minimums, oomd's SwapUsedLimit), so the kernel
/// never comes first, however its points compare. None when there is none.
std::optional<GuardStanding> nearest(const std::vector<GuardStanding>& standings,
                                     bool warningOnly = false);

} // namespace GuardDistance

} // namespace tavlin
