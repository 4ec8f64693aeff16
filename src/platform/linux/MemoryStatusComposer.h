#pragma once

#include "MemInfoParser.h"
#include "MemoryStatus.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace tavlin {

/// Figures of one memory cgroup, bytes.
struct CgroupFigures {
    std::int64_t limit = 0;
    std::int64_t usage = 0;
    std::int64_t inactiveFile = 0;
    /// Swap the group may use and uses; both absent when the kernel keeps no swap account.
    std::optional<std::int64_t> swapLimit;
    std::optional<std::int64_t> swapUsage;

    /// What the group can still get: its limit less what it holds, where inactive file pages
    /// count as free because the kernel drops them before it reclaims anything else.
    std::int64_t available() const {
        const std::int64_t held = std::max<std::int64_t>(0, usage - inactiveFile);
        return std::clamp<std::int64_t>(limit - held, 0, std::max<std::int64_t>(limit, 0));
    }

    friend bool operator==(const CgroupFigures&, const CgroupFigures&) = default;
};

/// The user part of the address space of a process, in bytes: the kernel's TASK_SIZE for the
/// architecture Tavlin is built for, with the usual kernel configuration.
std::int64_t userAddressSpaceBytes();

/// The memory report from its sources; no input is read from anywhere else.
/// - `machine`: the figures of /proc/meminfo.
/// - `cgroup`: the memory cgroup that binds the process, when one does; its limit becomes the
///   total, and what it has left the available memory, though never more than the machine
///   still has. Its swap figures, when it has them, replace the machine's, again within them.
/// - `mappedBytes`: the process's mapped address space; nothing gives 0 free address space.
/// Load = round(100 × (total − available) / total), 100 for a group limited to 0 bytes. Page
/// file figures are memory plus swap, and stop at the largest 64-bit value rather than overflow.
MemoryStatus composeMemoryStatus(const MemInfo& machine, const std::optional<CgroupFigures>& cgroup,
                                 std::optional<std::int64_t> mappedBytes);

} // namespace tavlin
