#include "LinuxMemoryServices.h"

#include <utility>

namespace tavlin {

LinuxMemoryServices::LinuxMemoryServices(std::string procRoot, std::string sysRoot)
    : m_report(std::move(procRoot), std::move(sysRoot)),
      m_virtualMemory([this] { return m_report.read(); }) {}

MemoryStatus LinuxMemoryServices::globalMemoryStatus() {
    return m_report.read();
}

std::int64_t LinuxMemoryServices::allocationGranularity() {
    return m_virtualMemory.pageSize();
}

std::uintptr_t LinuxMemoryServices::virtualAlloc(std::uintptr_t address, std::int64_t size,
                                                 std::uint32_t allocationType,
                                                 std::uint32_t protect) {
    return m_virtualMemory.virtualAlloc(address, size, allocationType, protect);
}

bool LinuxMemoryServices::virtualFree(std::uintptr_t address, std::int64_t size,
                                      std::uint32_t freeType) {
    return m_virtualMemory.virtualFree(address, size, freeType);
}

void LinuxMemoryServices::moveMemory(std::uintptr_t destination, const void* source,
                                     std::size_t length) {
    m_virtualMemory.moveMemory(destination, source, length);
}

} // namespace tavlin
