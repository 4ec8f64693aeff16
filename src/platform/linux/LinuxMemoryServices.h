#pragma once

#include "LinuxMemoryReport.h"
#include "LinuxVirtualMemory.h"
#include "MemoryServices.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavlin {

/// Memory services on Linux: the memory report (LinuxMemoryReport) and virtual memory on mmap
/// (LinuxVirtualMemory), whose commits are checked against a fresh report. Error conventions
/// are those of the two parts: an unreadable meminfo gives an all-zero report, and every commit
/// is then refused. Not thread-safe: the program uses it from one thread.
class LinuxMemoryServices final : public MemoryServices {
public:
    /// `procRoot` stands for /proc and `sysRoot` for /sys, so tests can point them at trees
    /// of their own.
    explicit LinuxMemoryServices(std::string procRoot = "/proc", std::string sysRoot = "/sys");

    MemoryStatus globalMemoryStatus() override;
    /// The page size: mmap places and protects memory page by page.
    std::int64_t allocationGranularity() override;
    std::uintptr_t virtualAlloc(std::uintptr_t address, std::int64_t size,
                                std::uint32_t allocationType, std::uint32_t protect) override;
    bool virtualFree(std::uintptr_t address, std::int64_t size, std::uint32_t freeType) override;
    void moveMemory(std::uintptr_t destination, const void* source, std::size_t length) override;

private:
    LinuxMemoryReport m_report;
    LinuxVirtualMemory m_virtualMemory;
};

} // namespace tavlin
