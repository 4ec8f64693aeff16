#pragma once

#include "CgroupParser.h"
#include "KernelFile.h"
#include "MemoryStatus.h"
#include "MemoryStatusComposer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlin {

/// The memory report on Linux: the machine's figures from <proc>/meminfo; inside a memory
/// cgroup whose limit is below the machine's memory (a container, a limited slice) the
/// figures are the cgroup's; the mapped address space from <proc>/self/statm; the memory
/// pressure (the "some avg10" share) from <proc>/pressure/memory.
///
/// Cost: the report is taken once a second, so it reads as little as it can. The files stay
/// open and are read again from offset 0 (KernelFile). Of each group from the process's own up
/// to the root (a limit on a parent applies to its children too), only the limit is read;
/// usage, memory.stat and the swap files only of a group whose limit binds. /proc/self/cgroup
/// is read at each report, and when its text changes (the process was moved) the groups are
/// found again.
///
/// Error conventions: a report never throws and never crashes. An unreadable or garbled
/// meminfo gives an all-zero report; an unreadable statm gives 0 free address space. A cgroup
/// whose limit, usage or memory.stat is missing or garbled, also one that vanishes between two
/// reports, counts as unlimited, so the report falls back to the machine's figures; without its
/// swap files the machine's swap figures stand. The pressure is absent when its file is missing
/// (kernels before 4.20, or built without pressure stall information, or booted with psi=0),
/// cannot be read (EOPNOTSUPP where the kernel turned the accounting off) or is garbled. Not
/// thread-safe.
class LinuxMemoryReport {
public:
    /// `procRoot` stands for /proc and `sysRoot` for /sys, so tests can point them at trees
    /// of their own.
    explicit LinuxMemoryReport(std::string procRoot = "/proc", std::string sysRoot = "/sys");

    /// Takes a fresh memory report.
    MemoryStatus read();

private:
    /// The files of one memory cgroup folder, opened at their first read.
    struct Group {
        KernelFile limit;
        KernelFile usage;
        KernelFile stat;
        KernelFile swapLimit; ///< version 1: memory and swap together (memsw)
        KernelFile swapUsage; ///< version 1: memory and swap together (memsw)
    };

    /// Finds the process's group and its ancestors again when /proc/self/cgroup changed.
    void locateGroups();
    /// Of the process's group and its ancestors whose limit is below `machineTotal` bytes, the
    /// one with the least memory left; nothing when none is.
    std::optional<CgroupFigures> bindingGroup(std::int64_t machineTotal);
    /// The group's figures when its limit is below `machineTotal` and its files can be read.
    std::optional<CgroupFigures> bindingFigures(Group& group, std::int64_t machineTotal);

    std::string m_sysRoot;
    std::int64_t m_pageSize;
    KernelFile m_meminfo;
    KernelFile m_statm;
    KernelFile m_pressure;
    KernelFile m_selfCgroup;
    /// The text of /proc/self/cgroup that m_groups were found from.
    std::string m_selfCgroupText;
    bool m_located = false;
    CgroupLocation::Version m_version = CgroupLocation::Version::V2;
    /// The process's group first, then its ancestors up to the root of the hierarchy.
    std::vector<Group> m_groups;
};

} // namespace tavlin
