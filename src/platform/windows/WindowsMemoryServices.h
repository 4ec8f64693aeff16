#pragma once

#include "MemoryServices.h"

namespace tavlin {

/// Memory services on Windows: the memory report from GlobalMemoryStatusEx, the allocation
/// granularity from GetSystemInfo, and blocks on VirtualAlloc / VirtualFree: reserved with
/// MEM_RESERVE, committed read-write and uncached with MEM_COMMIT, decommitted and released
/// at the end. A commit that would take the system's available commit below the reserve of
/// commitFits() is refused before Windows sees it.
///
/// Nothing throws. A failed memory report gives an all-zero status (and every commit is then
/// refused). Keeps no state, so any thread may use it.
class WindowsMemoryServices final : public MemoryServices {
public:
    MemoryStatus globalMemoryStatus() override;
    /// dwAllocationGranularity: the unit in which Windows places reservations (64 KiB).
    std::int64_t allocationGranularity() override;
    std::unique_ptr<MemoryBlock> reserveBlock(std::int64_t bytes) override;
};

} // namespace tavlin
