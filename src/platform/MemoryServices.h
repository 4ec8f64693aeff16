#pragma once

#include "MemoryStatus.h"

#include <cstddef>
#include <cstdint>

namespace tavlin {

/// Allocation types, free types and protections, with the values of the Windows API.
namespace Mem {
inline constexpr std::uint32_t Commit = 0x1000;
inline constexpr std::uint32_t Reserve = 0x2000;
inline constexpr std::uint32_t Decommit = 0x4000;
inline constexpr std::uint32_t Release = 0x8000;
inline constexpr std::uint32_t PageReadWrite = 0x04;
inline constexpr std::uint32_t PageNoCache = 0x200;
} // namespace Mem

/// The operating system's memory services: the memory report and a reserve / commit /
/// release model of virtual memory. Addresses are plain integers; 0 means failure.
class MemoryServices {
public:
    MemoryServices() = default;
    MemoryServices(const MemoryServices&) = delete;
    MemoryServices& operator=(const MemoryServices&) = delete;
    virtual ~MemoryServices() = default;

    /// Takes a fresh memory report.
    virtual MemoryStatus globalMemoryStatus() = 0;
    /// The unit in which blocks are reserved, in bytes (always > 0).
    virtual std::int64_t allocationGranularity() = 0;
    /// Reserves and/or commits `size` bytes; returns the block's address or 0 on failure.
    /// A commit fails when the block would not fit in what the system can back.
    virtual std::uintptr_t virtualAlloc(std::uintptr_t address, std::int64_t size,
                                        std::uint32_t allocationType, std::uint32_t protect) = 0;
    /// Decommits or releases a block that virtualAlloc returned; false when the system refused.
    virtual bool virtualFree(std::uintptr_t address, std::int64_t size, std::uint32_t freeType) = 0;
    /// Copies `length` bytes from `source` to the committed address `destination`.
    virtual void moveMemory(std::uintptr_t destination, const void* source, std::size_t length) = 0;
};

} // namespace tavlin
