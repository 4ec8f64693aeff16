#pragma once

#include "MemoryServices.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace tavlin {

/// Memory services on Linux: the memory report from /proc and the cgroup file system, and a
/// reserve / commit / decommit / release model of virtual memory on mmap.
///
/// Memory report: the machine's figures from <proc>/meminfo; inside a memory cgroup whose
/// limit is below the machine's memory (a container, a limited slice) the figures are the
/// cgroup's. Error conventions: sampling never throws and never crashes. An unreadable or
/// garbled meminfo gives an all-zero report (and every commit is then refused); an unreadable
/// VmSize gives 0 free address space. A cgroup whose limit, usage or memory.stat is missing or
/// garbled, also one that vanishes between two samples, counts as unlimited, so the report falls
/// back to the machine's figures; without its swap files the machine's swap figures stand.
/// Nothing is cached between samples.
///
/// Virtual memory: blocks are only ever read-write; PAGE_NOCACHE has no meaning on Linux and is
/// accepted and ignored. Sizes are rounded up to whole pages. Not thread-safe: the program
/// uses it from one thread.
class LinuxMemoryServices final : public MemoryServices {
public:
    /// `procRoot` stands for /proc and `sysRoot` for /sys, so tests can point them at trees
    /// of their own.
    explicit LinuxMemoryServices(std::string procRoot = "/proc", std::string sysRoot = "/sys");
    /// Releases the reservations that are still held.
    ~LinuxMemoryServices() override;

    MemoryStatus globalMemoryStatus() override;
    /// The page size: mmap places and protects memory page by page.
    std::int64_t allocationGranularity() override;
    std::uintptr_t virtualAlloc(std::uintptr_t address, std::int64_t size,
                                std::uint32_t allocationType, std::uint32_t protect) override;
    bool virtualFree(std::uintptr_t address, std::int64_t size, std::uint32_t freeType) override;
    void moveMemory(std::uintptr_t destination, const void* source, std::size_t length) override;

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

    std::string m_procRoot;
    std::string m_sysRoot;
    std::size_t m_pageSize;
    /// Live reservations: base address to reserved bytes (whole pages), for release.
    std::map<std::uintptr_t, std::size_t> m_reservations;
};

} // namespace tavlin
