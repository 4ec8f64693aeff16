#pragma once

#include "MemoryServices.h"
#include "OomVictim.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavlin {

/// A block of an optimisation run on mmap: reserved as inaccessible address space that
/// promises no memory, committed by making it read-write, released with munmap.
///
/// Linux by default promises memory it may not have and lets the OOM killer end some program
/// when it runs out; the commit is therefore checked first (commitFits of CommitMargin.h), so that
/// it fails as a commit does on Windows at the system's commit limit.
class LinuxMemoryBlock final : public MemoryBlock {
public:
    /// Reserves whole pages for `bytes` (> 0); null when mmap refuses. `memoryStatus` takes the
    /// fresh report that the commit is checked against; `procRoot` stands for /proc, whose
    /// oom_score_adj makes this process the kernel's first choice while the block is committed.
    static std::unique_ptr<LinuxMemoryBlock> reserve(std::int64_t bytes,
                                                     std::function<MemoryStatus()> memoryStatus,
                                                     std::string procRoot = "/proc");
    ~LinuxMemoryBlock() override;

    std::uintptr_t address() const override;
    bool commit() override;
    void write(std::int64_t offset, const void* source, std::size_t length) override;
    void release() override;

    /// The system's page size in bytes: mmap places and protects memory page by page.
    static std::int64_t pageSize();

private:
    LinuxMemoryBlock(void* base, std::size_t bytes, std::function<MemoryStatus()> memoryStatus,
                     std::string procRoot);

    void* m_base;
    std::size_t m_bytes; ///< whole pages
    std::function<MemoryStatus()> m_memoryStatus;
    std::string m_procRoot;
    std::optional<OomVictim> m_victim; ///< while committed
};

} // namespace tavlin
