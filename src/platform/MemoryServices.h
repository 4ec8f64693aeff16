#pragma once

#include "KernelReclaim.h"
#include "MemoryStatus.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tavlin {

/// One block of memory for an optimisation run: reserved first (addresses only), then
/// committed (memory that the system promises to back), written and given back.
///
/// Threads: a block is reserved on one thread and may then be committed, written and released
/// on another, one thread at a time. Its commit asks the system for fresh figures, so while a
/// block is being committed its MemoryServices must not be used elsewhere.
class MemoryBlock {
public:
    MemoryBlock() = default;
    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;
    /// Gives the block back when it is still held.
    virtual ~MemoryBlock() = default;

    /// The block's first byte; the same from the reservation to the release.
    virtual std::uintptr_t address() const = 0;
    /// Commits the whole block. False, with the block still reserved, when the system could
    /// not back it without taking memory that other programs need.
    virtual bool commit() = 0;
    /// Copies `length` bytes from `source` to `offset` bytes into the committed block.
    virtual void write(std::int64_t offset, const void* source, std::size_t length) = 0;
    /// Gives the block's memory and addresses back to the system; later calls do nothing.
    virtual void release() = 0;
};

/// What has been read back into memory: counters that only grow, from the machine's start or,
/// for a memory group, from the group's making. Bytes.
///
/// Linux tells what came from swap from what came from files. Windows counts the pages read
/// from disk to resolve faults, from the page file and from mapped files alike: its counters
/// are the total alone (`unsplit`), and the two parts stay 0 rather than a guessed split.
struct ReadBacks {
    std::int64_t fromSwap = 0;  ///< pages read back from swap
    std::int64_t fromFiles = 0; ///< file pages read again soon after they were dropped
    /// Pages read back from swap or files together, where the system does not tell which;
    /// nothing where it does (then the two parts above hold it all).
    std::optional<std::int64_t> unsplit = std::nullopt;

    /// Whether the two parts are known, not just their sum.
    bool split() const { return !unsplit; }
    /// Everything read back, from swap and from files.
    std::int64_t total() const { return unsplit ? *unsplit : fromSwap + fromFiles; }
    friend bool operator==(const ReadBacks&, const ReadBacks&) = default;
};

/// The operating system's memory: its figures, and blocks for the optimisation run.
///
/// Threads: the system's implementations keep no state between calls but Linux's memory
/// report, which reads its files through one set of buffers; callers therefore use one
/// MemoryServices from one thread at a time (the run holds the sampler's timer while its work
/// thread commits).
class MemoryServices {
public:
    MemoryServices() = default;
    MemoryServices(const MemoryServices&) = delete;
    MemoryServices& operator=(const MemoryServices&) = delete;
    virtual ~MemoryServices() = default;

    /// Takes a fresh memory report.
    virtual MemoryStatus globalMemoryStatus() = 0;
    /// The unit in which blocks are placed, in bytes (always > 0).
    virtual std::int64_t allocationGranularity() = 0;
    /// Reserves the addresses of a block of `bytes` (> 0), without memory behind them; null
    /// when the system refuses.
    virtual std::unique_ptr<MemoryBlock> reserveBlock(std::int64_t bytes) = 0;
    /// The kernel's reclaim of a group that holds the user's programs, where this user may ask
    /// for it now: looked for afresh at each call, since groups and their permissions change
    /// while Tavlin runs. Null where there is none: Windows, and Linux without a cgroup version
    /// 2 memory.reclaim that the user may write (version 1, no delegation, kernels before
    /// 5.19); a run then writes a block.
    virtual std::unique_ptr<KernelReclaim> kernelReclaim() { return nullptr; }
    /// What has been read back into memory so far: of the memory group `group` (its path, as
    /// KernelReclaim::group() names it) where given, else of the whole machine. Nothing where
    /// the system keeps no such counters or they cannot be read, and on Windows, which counts
    /// for the whole machine only, nothing for a group.
    virtual std::optional<ReadBacks> readBacks(const std::string& group) {
        (void)group;
        return std::nullopt;
    }
};

} // namespace tavlin
