#pragma once

#include "OomGuards.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlin {

/// What one unit of the service manager asks of systemd-oomd, as its D-Bus properties give it.
struct UnitOomSettings {
    std::string swap;     ///< ManagedOOMSwap: "auto" or "kill"
    std::string pressure; ///< ManagedOOMMemoryPressure: "auto" or "kill"
    /// ManagedOOMMemoryPressureLimit: a share of 2^32 - 1; 0 for oomd's default.
    std::uint32_t pressureLimit = 0;
    /// ManagedOOMMemoryPressureDurationUSec (systemd 257 on): microseconds; none, or
    /// UINT64_MAX, for oomd's default.
    std::optional<std::uint64_t> pressureDurationUSec;
};

/// The units over the user's programs whose settings count: the root slice, the users' slice,
/// the user's slice and the user's service manager, from the top.
std::vector<std::string> userUnitNames(std::uint32_t uid);

/// Applies the settings of the units over the user's programs (userUnitNames, those the
/// manager has) to `limits`: systemd-oomd acts on swap only where one of them says
/// ManagedOOMSwap=kill, and on memory pressure only where one says
/// ManagedOOMMemoryPressure=kill, with that unit's own limit and duration where it sets one.
/// Of several such units the lowest limit counts, since it is reached first.
void applyManagedOom(const std::vector<UnitOomSettings>& units, OomdLimits& limits);

} // namespace tavlin
