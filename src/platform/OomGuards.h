#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace tavlin {

/// Where earlyoom sends its first signal (SIGTERM): when available memory and free swap are
/// both at or below their minimums, in percent of MemTotal and SwapTotal. A minimum given as a
/// size (-M, -S, in KiB) counts where it is the smaller one, as earlyoom counts it.
struct EarlyoomLimits {
    double memoryPercent = 10;             ///< -m, 0 to 100
    double swapPercent = 10;               ///< -s, 0 to 100
    std::optional<std::int64_t> memoryKiB; ///< -M
    std::optional<std::int64_t> swapKiB;   ///< -S

    /// The memory minimum in percent of `totalBytes`: -m, or -M where it is smaller.
    double memoryPercentOf(std::int64_t totalBytes) const {
        return smaller(memoryPercent, memoryKiB, totalBytes);
    }
    /// The swap minimum in percent of `totalBytes`: -s, or -S where it is smaller.
    double swapPercentOf(std::int64_t totalBytes) const {
        return smaller(swapPercent, swapKiB, totalBytes);
    }

    friend bool operator==(const EarlyoomLimits&, const EarlyoomLimits&) = default;

private:
    static double smaller(double percent, std::optional<std::int64_t> kiB,
                          std::int64_t totalBytes) {
        if (!kiB || totalBytes <= 0)
            return percent;
        return std::min(percent, 100.0 * double(*kiB) * 1024.0 / double(totalBytes));
    }
};

/// systemd-oomd's settings of its [OOM] section, with its defaults, and a unit's own where
/// the service manager gives them.
struct OomdLimits {
    double swapUsedPercent = 90;         ///< SwapUsedLimit: swap use at which it acts
    double pressurePercent = 60;         ///< DefaultMemoryPressureLimit
    double pressureDurationSeconds = 30; ///< DefaultMemoryPressureDurationSec
    /// Whether a unit over the user's programs asks it to act on swap use (ManagedOOMSwap=kill)
    /// and on memory pressure (ManagedOOMMemoryPressure=kill). Where the service manager does
    /// not tell, both are taken as asked: better a warning too many than one too few.
    bool swapManaged = true;
    bool pressureManaged = true;

    friend bool operator==(const OomdLimits&, const OomdLimits&) = default;
};

/// The out-of-memory guards of the system: what ends programs when memory runs out, and where.
struct OomGuardSet {
    std::optional<EarlyoomLimits> earlyoom; ///< a running earlyoom and its limits
    std::optional<OomdLimits> oomd;         ///< a running systemd-oomd and its settings
    /// Linux: the kernel ends a program when memory and swap are exhausted.
    bool kernel = false;
    /// Windows: commits fail, and with them programs, when the commit charge reaches the limit.
    bool commitLimit = false;

    bool empty() const { return !earlyoom && !oomd && !kernel && !commitLimit; }
    friend bool operator==(const OomGuardSet&, const OomGuardSet&) = default;
};

/// Finds the out-of-memory guards without privileges: on Linux the running earlyoom and
/// systemd-oomd processes, their command line and configuration files; on Windows the commit
/// limit. A look scans the process list, so callers look again only every half minute or so.
///
/// Threads: GUI thread only. Error conventions: never throws; what cannot be read is left out
/// (a guard whose settings cannot be read counts with its defaults).
class OomGuards {
public:
    OomGuards() = default;
    OomGuards(const OomGuards&) = delete;
    OomGuards& operator=(const OomGuards&) = delete;
    virtual ~OomGuards() = default;

    /// The guards of the system now.
    virtual OomGuardSet look() = 0;
};

} // namespace tavlin
