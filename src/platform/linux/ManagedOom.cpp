/*
 * Folds the ManagedOOM settings of the user's units into limits that already hold oomd.conf's
 * values. userUnitNames lists those units from the root slice down, and applyManagedOom lets only
 * units that say "kill" turn swap or pressure handling on.
 */
#include "ManagedOom.h"

#include <limits>

namespace tavlin {

std::vector<std::string> userUnitNames(std::uint32_t uid) {
    const std::string id = std::to_string(uid);
    return {"-.slice", "user.slice", "user-" + id + ".slice", "user@" + id + ".service"};
}

void applyManagedOom(const std::vector<UnitOomSettings>& units, OomdLimits& limits) {
    // Kept apart because the loop overwrites `limits`, so a unit without its own limit or duration
    // falls back to oomd.conf's value rather than to an earlier unit's.
    const OomdLimits configured = limits;
    limits.swapManaged = false;
    limits.pressureManaged = false;
    for (const UnitOomSettings& unit : units) {
        if (unit.swap == "kill")
            limits.swapManaged = true;
        if (unit.pressure != "kill")
            continue;
        // The limit is a share of 2^32 - 1: 2147483648 gives 100 × 2147483648 / 4294967295 ≈ 50 %.
        const double percent =
            unit.pressureLimit > 0
                ? 100.0 * unit.pressureLimit / std::numeric_limits<std::uint32_t>::max()
                : configured.pressurePercent;
        // The lowest percent wins; on a tie the earlier unit, the one higher up, stays.
        if (limits.pressureManaged && percent >= limits.pressurePercent)
            continue;
        limits.pressureManaged = true;
        limits.pressurePercent = percent;
        const bool ownDuration =
            unit.pressureDurationUSec &&
            *unit.pressureDurationUSec != std::numeric_limits<std::uint64_t>::max();
        limits.pressureDurationSeconds = ownDuration ? double(*unit.pressureDurationUSec) / 1e6
                                                     : configured.pressureDurationSeconds;
    }
}

} // namespace tavlin
