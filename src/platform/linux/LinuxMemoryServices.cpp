/*
 * Wires the Linux memory services to one LinuxMemoryReport. The status query reads that report
 * directly, and each reserved block gets a callback that reads the same report, so the blocks
 * depend on these services staying alive. The reclaim lookup and the read-back counters open their
 * files afresh on each call.
 */
#include "LinuxMemoryServices.h"

#include "KernelFile.h"
#include "ReadBackCounters.h"

#include "LinuxKernelReclaim.h"
#include "LinuxMemoryBlock.h"

#include <cstdlib>

#include <utility>

namespace tavlin {

LinuxMemoryServices::LinuxMemoryServices(std::string procRoot, std::string sysRoot)
    : m_procRoot(procRoot), m_sysRoot(sysRoot), m_report(std::move(procRoot), std::move(sysRoot)) {}

MemoryStatus LinuxMemoryServices::globalMemoryStatus() {
    return m_report.read();
}

std::int64_t LinuxMemoryServices::allocationGranularity() {
    return LinuxMemoryBlock::pageSize();
}

std::unique_ptr<MemoryBlock> LinuxMemoryServices::reserveBlock(std::int64_t bytes) {
    return LinuxMemoryBlock::reserve(
        bytes, [this] { return m_report.read(); }, m_procRoot);
}

std::unique_ptr<KernelReclaim> LinuxMemoryServices::kernelReclaim() {
    // Read at each call, so a change to the variable applies to the next reclaim asked for.
    const char* named = std::getenv("TAVLIN_RECLAIM_CGROUP");
    return LinuxKernelReclaim::find(m_procRoot, m_sysRoot,
                                    named ? std::optional<std::string_view>(named) : std::nullopt);
}

std::optional<ReadBacks> LinuxMemoryServices::readBacks(const std::string& group) {
    // A group's path comes from /proc/self/cgroup or a setting: it names a folder under the
    // cgroup tree and nothing else.
    if (group.find("..") != std::string::npos)
        return std::nullopt;
    // An empty group means the whole machine; any other group is appended as given, so
    // "/user.slice" gives "<sys>/fs/cgroup/user.slice/memory.stat".
    const std::string path =
        group.empty() ? m_procRoot + "/vmstat" : m_sysRoot + "/fs/cgroup" + group + "/memory.stat";
    // A KernelFile of its own for each call, closed on return.
    KernelFile file(path);
    const auto text = file.read();
    if (!text)
        return std::nullopt;
    return parseReadBacks(*text, allocationGranularity());
}

} // namespace tavlin
