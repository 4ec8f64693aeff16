#pragma once

#include "MemoryServices.h"

#include <cstddef>
#include <cstdint>

namespace tavlin {

/// Memory services on Windows: the memory report from GlobalMemoryStatusEx, the allocation
/// granularity from GetSystemInfo, and VirtualAlloc / VirtualFree as they are, with one
/// addition: a commit that would take the system's available commit below the reserve of
/// commitFitsMargin() is refused before Windows sees it.
///
/// Error conventions: nothing throws. A failed memory report gives an all-zero status (and
/// every commit is then refused); virtualAlloc gives 0 and virtualFree false when Windows or
/// the margin refuses. Blocks that the caller does not release stay until the process ends.
/// Keeps no state, so any thread may use it.
class WindowsMemoryServices final : public MemoryServices {
public:
    MemoryStatus globalMemoryStatus() override;
    /// dwAllocationGranularity: the unit in which Windows places reservations (64 KiB).
    std::int64_t allocationGranularity() override;
    /// VirtualAlloc with the same arguments. When `allocationType` holds MEM_COMMIT, the whole
    /// pages that `address` and `size` touch must pass commitFitsMargin() under a fresh report.
    std::uintptr_t virtualAlloc(std::uintptr_t address, std::int64_t size,
                                std::uint32_t allocationType, std::uint32_t protect) override;
    /// VirtualFree with the same arguments (MEM_RELEASE wants size 0); false for a negative size.
    bool virtualFree(std::uintptr_t address, std::int64_t size, std::uint32_t freeType) override;
    /// Copies as RtlMoveMemory does: the ranges may overlap.
    void moveMemory(std::uintptr_t destination, const void* source, std::size_t length) override;
};

} // namespace tavlin
