#include "LinuxMemoryServices.h"

#include "LinuxMemoryBlock.h"

#include <utility>

namespace tavlin {

LinuxMemoryServices::LinuxMemoryServices(std::string procRoot, std::string sysRoot)
    : m_procRoot(procRoot), m_report(std::move(procRoot), std::move(sysRoot)) {}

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

} // namespace tavlin
