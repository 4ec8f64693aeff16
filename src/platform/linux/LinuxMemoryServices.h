#pragma once

#include "LinuxMemoryReport.h"
#include "MemoryServices.h"

#include <string>

namespace tavlin {

/// Memory services on Linux: the memory report (LinuxMemoryReport), blocks on mmap
/// (LinuxMemoryBlock), whose commits are checked against a fresh report, and the kernel's
/// reclaim of a cgroup version 2 group where the user may ask for it (LinuxKernelReclaim). An
/// unreadable meminfo gives an all-zero report, and every commit is then refused. The report reads
/// its files through buffers of its own: one thread at a time, a block's commit included.
class LinuxMemoryServices final : public MemoryServices {
public:
    /// `procRoot` stands for /proc and `sysRoot` for /sys, so tests can point them at trees
    /// of their own.
    explicit LinuxMemoryServices(std::string procRoot = "/proc", std::string sysRoot = "/sys");

    MemoryStatus globalMemoryStatus() override;
    /// The page size: mmap places and protects memory page by page.
    std::int64_t allocationGranularity() override;
    /// A block of whole pages; it must not outlive these services.
    std::unique_ptr<MemoryBlock> reserveBlock(std::int64_t bytes) override;
    /// The reclaim of the group that LinuxKernelReclaim::find chooses, with the group named by
    /// the environment variable TAVLIN_RECLAIM_CGROUP as it is now, if any.
    std::unique_ptr<KernelReclaim> kernelReclaim() override;
    /// From <sys>/fs/cgroup<group>/memory.stat, or from <proc>/vmstat for the machine.
    std::optional<ReadBacks> readBacks(const std::string& group) override;

private:
    std::string m_procRoot;
    std::string m_sysRoot;
    LinuxMemoryReport m_report;
};

} // namespace tavlin
