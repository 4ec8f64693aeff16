#include "LinuxMemoryServices.h"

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
    const char* named = std::getenv("TAVLIN_RECLAIM_CGROUP");
    return LinuxKernelReclaim::find(m_procRoot, m_sysRoot,
                                    named ? std::optional<std::string_view>(named) : std::nullopt);
}

} // namespace tavlin
