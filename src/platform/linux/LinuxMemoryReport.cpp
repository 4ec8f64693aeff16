/*
 * Builds each memory report in a fixed order: meminfo first (an unreadable or unparsable one gives
 * an empty status at once), then statm's size converted from pages to bytes, then the tightest
 * memory cgroup among the process's group and its ancestors, all handed to composeMemoryStatus,
 * with the machine's pressure added last. locateGroups keeps a list of each group's open files and
 * rebuilds it only when /proc/self/cgroup's text changes. bindingGroup calls it at every report,
 * so a moved process is followed. bindingFigures reads a group's limit first and its other files
 * only when that limit binds.
 */
#include "LinuxMemoryReport.h"

#include "MemInfoParser.h"
#include "PressureParser.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <unistd.h>

namespace tavlin {

namespace {

// A file that cannot be read, or whose text parseCgroupBytes rejects, gives nothing, which the
// callers treat as a group without a limit.
std::optional<std::int64_t> readBytes(KernelFile& file) {
    const auto text = file.read();
    return text ? parseCgroupBytes(*text) : std::nullopt;
}

} // namespace

LinuxMemoryReport::LinuxMemoryReport(std::string procRoot, std::string sysRoot)
    : m_sysRoot(std::move(sysRoot)), m_meminfo(procRoot + "/meminfo"),
      m_statm(procRoot + "/self/statm"), m_pressure(procRoot + "/pressure/memory"),
      m_selfCgroup(procRoot + "/self/cgroup") {
    // sysconf gives -1 on failure; 4096 then stands in, so the overflow check on the statm product
    // never divides by zero or a negative.
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    m_pageSize = pageSize > 0 ? pageSize : 4096;
}

MemoryStatus LinuxMemoryReport::read() {
    const auto meminfoText = m_meminfo.read();
    const auto machine = meminfoText ? parseMemInfo(*meminfoText) : std::nullopt;
    if (!machine)
        return {};
    const auto statmText = m_statm.read();
    const auto pages = statmText ? parseStatmSizePages(*statmText) : std::nullopt;
    std::optional<std::int64_t> mappedBytes;
    // Checking against max / pageSize keeps the product within int64: with 4096-byte pages, a
    // count above 2,251,799,813,685,247 pages leaves mappedBytes empty.
    if (pages && *pages <= std::numeric_limits<std::int64_t>::max() / m_pageSize)
        mappedBytes = *pages * m_pageSize;
    // meminfo counts in KiB: 16,384,000 KiB gives 16,777,216,000 bytes, the bound that a group's
    // limit must stay below to count.
    const auto cgroup = bindingGroup(machine->memTotalKiB * 1024);
    MemoryStatus status = composeMemoryStatus(*machine, cgroup, mappedBytes);
    // The machine's pressure, also inside a limited group: the group's own memory.pressure
    // would say what its limit costs, but the figure shown beside the machine's is the
    // machine's.
    const auto pressureText = m_pressure.read();
    status.memoryPressure = pressureText ? parsePressureSomeAvg10(*pressureText) : std::nullopt;
    return status;
}

void LinuxMemoryReport::locateGroups() {
    const auto text = m_selfCgroup.read();
    // When the file cannot be read, the cache is wiped, so the next readable text always rebuilds
    // the groups.
    if (!text) {
        m_groups.clear();
        m_located = false;
        m_selfCgroupText.clear();
        return;
    }
    // Same text as last time: the open KernelFiles are kept and nothing is parsed again.
    if (m_located && *text == m_selfCgroupText)
        return;
    m_selfCgroupText.assign(*text);
    // Set before parsing, so an unparsable text is remembered too and leaves m_groups empty until
    // the text changes.
    m_located = true;
    m_groups.clear();
    const auto location = parseProcSelfCgroup(m_selfCgroupText);
    if (!location)
        return;

    m_version = location->version;
    const bool v2 = m_version == CgroupLocation::Version::V2;
    // Version 1 keeps memory in a hierarchy of its own, under memory/.
    const std::string mount = m_sysRoot + (v2 ? "/fs/cgroup" : "/fs/cgroup/memory");
    std::string path = location->path;
    for (;;) {
        // Trailing slashes go, so "/a/b/" gives the same folder as "/a/b"; the root "/" keeps its
        // single slash.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        // The root maps to the mount itself; "/user.slice/app" gives
        // "<sys>/fs/cgroup/user.slice/app/".
        const std::string folder = mount + (path == "/" ? "" : path) + "/";
        m_groups.push_back(Group{
            KernelFile(folder + (v2 ? "memory.max" : "memory.limit_in_bytes")),
            KernelFile(folder + (v2 ? "memory.current" : "memory.usage_in_bytes")),
            KernelFile(folder + "memory.stat"),
            KernelFile(folder + (v2 ? "memory.swap.max" : "memory.memsw.limit_in_bytes")),
            KernelFile(folder + (v2 ? "memory.swap.current" : "memory.memsw.usage_in_bytes")),
        });
        if (path == "/")
            break;
        // Cuts the last component: "/a/b" becomes "/a"; for "/a" rfind gives 0, and the max with 1
        // leaves "/", so the next turn adds the root and stops.
        path.erase(std::max<std::size_t>(path.rfind('/'), 1));
    }
}

std::optional<CgroupFigures> LinuxMemoryReport::bindingGroup(std::int64_t machineTotal) {
    locateGroups();
    std::optional<CgroupFigures> binding;
    for (Group& group : m_groups) {
        const auto figures = bindingFigures(group, machineTotal);
        // The group with the least memory available wins; on a tie the earlier one, nearer the
        // process, stays.
        if (figures && (!binding || figures->available() < binding->available()))
            binding = figures;
    }
    return binding;
}

std::optional<CgroupFigures> LinuxMemoryReport::bindingFigures(Group& group,
                                                               std::int64_t machineTotal) {
    // Most groups have no limit: their other files are not read at all.
    const auto limit = readBytes(group.limit);
    // A limit at or above the machine's memory binds nothing, so usage and memory.stat are not
    // read.
    if (!limit || *limit >= machineTotal)
        return std::nullopt;
    const bool v2 = m_version == CgroupLocation::Version::V2;
    const auto usage = readBytes(group.usage);
    if (!usage)
        return std::nullopt;
    const auto statText = group.stat.read();
    // Version 1 also has a local "inactive_file"; the "total_" figure includes child groups,
    // as the usage does.
    const auto inactive =
        statText ? parseCgroupStatField(*statText, v2 ? "inactive_file" : "total_inactive_file")
                 : std::nullopt;
    // Without the inactive figure, the group counts as unlimited and the machine's figures stand.
    if (!inactive)
        return std::nullopt;

    CgroupFigures figures{*limit, *usage, *inactive, std::nullopt, std::nullopt};
    const auto swapLimit = readBytes(group.swapLimit);
    // Swap usage is read only when a swap limit was read.
    const auto swapUsage = swapLimit ? readBytes(group.swapUsage) : std::nullopt;
    if (swapLimit && swapUsage) {
        if (v2) {
            figures.swapLimit = swapLimit;
            figures.swapUsage = swapUsage;
        } else {
            // memsw counts memory and swap together.
            figures.swapLimit = std::max<std::int64_t>(0, *swapLimit - *limit);
            figures.swapUsage = std::max<std::int64_t>(0, *swapUsage - *usage);
        }
    }
    return figures;
}

} // namespace tavlin
