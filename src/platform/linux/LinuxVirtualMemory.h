#pragma once

#include "MemoryStatus.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

namespace tavlin {

/// A reserve / commit / decommit / release model of virtual memory on mmap, with the values
/// and the meaning of VirtualAlloc and VirtualFree (see Mem in MemoryServices.h).
///
/// Blocks are only ever read-write; PAGE_NOCACHE has no meaning on Linux and is accepted and
/// ignored. Sizes are rounded up to whole pages. Addresses are plain integers; 0 means failure.
/// Not thread-safe: the program uses it from one thread.
class LinuxVirtualMemory {
public:
    /// `memoryStatus` takes the memory report that each commit is checked against.
    explicit LinuxVirtualMemory(std::function<MemoryStatus()> memoryStatus);
    LinuxVirtualMemory(const LinuxVirtualMemory&) = delete;
    LinuxVirtualMemory& operator=(const LinuxVirtualMemory&) = delete;
    /// Releases the reservations that are still held.
    ~LinuxVirtualMemory();

    /// The page size, in bytes: mmap places and protects memory page by page.
    std::int64_t pageSize() const { return static_cast<std::int64_t>(m_pageSize); }
    /// Reserves and/or commits `size` bytes; the block's address, or 0 when refused.
    std::uintptr_t virtualAlloc(std::uintptr_t address, std::int64_t size,
                                std::uint32_t allocationType, std::uint32_t protect);
    /// Decommits or releases (size 0: the whole reservation) a block; false when refused.
    bool virtualFree(std::uintptr_t address, std::int64_t size, std::uint32_t freeType);
    /// Copies `length` bytes from `source` to the committed address `destination`.
    void moveMemory(std::uintptr_t destination, const void* source, std::size_t length);

    /// Whether a block of `bytes` may be committed under `status`. Linux by default promises
    /// memory it may not have and lets the OOM killer end some program when it runs out; this
    /// check fails a commit instead, as Windows does at its commit limit: the block must fit in
    /// available memory plus free swap (dwAvailPageFile) less a safety reserve of
    /// max(256 MiB, 10 % of dwTotalPhys), so that a run never costs another program its memory.
    static bool commitFits(const MemoryStatus& status, std::int64_t bytes);

private:
    /// The reservation that holds the whole range, or end() when none does.
    std::map<std::uintptr_t, std::size_t>::iterator reservationHolding(std::uintptr_t address,
                                                                       std::size_t size);
    bool commit(std::uintptr_t pageAddress, std::size_t bytes);

    std::function<MemoryStatus()> m_memoryStatus;
    std::size_t m_pageSize;
    /// Live reservations: base address to reserved bytes (whole pages), for release.
    std::map<std::uintptr_t, std::size_t> m_reservations;
};

} // namespace tavlin
