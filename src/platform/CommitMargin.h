#pragma once

#include "MemoryStatus.h"

#include <algorithm>
#include <cstdint>

namespace tavlin {

/// The part of the available commit (available memory plus free swap, or the page file on
/// Windows) that a run leaves to other programs, in bytes: max(256 MiB, 10 % of physical
/// memory, 15 % of the swap). The swap's share keeps a run away from where the desktop's own
/// out-of-memory guards act: earlyoom when available memory and free swap are both at or below
/// 10 %, systemd-oomd when more than 90 % of the swap is used. Swap is what the commit limit
/// holds beyond physical memory.
inline std::int64_t commitReserve(const MemoryStatus& status) {
    constexpr std::int64_t floor = 256 * 1024 * 1024;
    const std::int64_t swap =
        std::max<std::int64_t>(0, status.dwTotalPageFile - status.dwTotalPhys);
    return std::max({floor, status.dwTotalPhys / 10, swap / 100 * 15});
}

/// Whether a block of `bytes` may be committed under `status`: larger than 0, and within the
/// available commit (dwAvailPageFile) less commitReserve(). Neither system refuses a commit
/// before it would leave other programs without memory (Linux by default promises what it
/// does not have and ends a program when it runs out); with this margin a run never does.
inline bool commitFits(const MemoryStatus& status, std::int64_t bytes) {
    // Both figures are at least 0, so the difference cannot overflow.
    return bytes > 0 && bytes <= status.dwAvailPageFile - commitReserve(status);
}

} // namespace tavlin
