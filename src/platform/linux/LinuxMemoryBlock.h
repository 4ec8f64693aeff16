#pragma once

#include "MemoryServices.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tavlin {

/// A block of an optimisation run on mmap: reserved as inaccessible address space that
/// promises no memory, committed by making it read-write, released with munmap.
///
/// Linux by default promises memory it may not have and lets the OOM killer end some program
/// when it runs out; the commit is therefore checked first (commitFits), so that it fails as a
/// commit does on Windows at the system's commit limit.
class LinuxMemoryBlock final : public MemoryBlock {
public:
    /// Reserves whole pages for `bytes` (> 0); null when mmap refuses. `memoryStatus` takes the
    /// fresh report that the commit is checked against.
    static std::unique_ptr<LinuxMemoryBlock> reserve(std::int64_t bytes,
                                                     std::function<MemoryStatus()> memoryStatus);
    ~LinuxMemoryBlock() override;

    std::uintptr_t address() const override;
    bool commit() override;
    void write(std::int64_t offset, const void* source, std::size_t length) override;
    void release() override;

    /// Whether a block of `bytes` may be committed under `status`: it must fit in available
    /// memory plus free swap (dwAvailPageFile) less a safety reserve of max(256 MiB, 10 % of
    /// dwTotalPhys), so that a run never costs another program its memory.
    static bool commitFits(const MemoryStatus& status, std::int64_t bytes);

    /// The system's page size in bytes: mmap places and protects memory page by page.
    static std::int64_t pageSize();

private:
    LinuxMemoryBlock(void* base, std::size_t bytes, std::function<MemoryStatus()> memoryStatus);

    void* m_base;
    std::size_t m_bytes; ///< whole pages
    std::function<MemoryStatus()> m_memoryStatus;
};

} // namespace tavlin
