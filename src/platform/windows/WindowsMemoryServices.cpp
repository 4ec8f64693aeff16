#include "WindowsMemoryServices.h"

#include "WindowsMemoryFigures.h"

#include <cstring>
#include <limits>

#include <windows.h>

namespace tavlin {

// The constants of the interface are Windows' own, so arguments go through unchanged.
static_assert(Mem::Commit == MEM_COMMIT && Mem::Reserve == MEM_RESERVE &&
              Mem::Decommit == MEM_DECOMMIT && Mem::Release == MEM_RELEASE &&
              Mem::PageReadWrite == PAGE_READWRITE && Mem::PageNoCache == PAGE_NOCACHE);

namespace {

// The bytes of the whole pages that [address, address + size) touches; Windows commits whole
// pages. Stops at the largest signed value, which no margin lets through.
std::int64_t pageSpanBytes(std::uintptr_t address, std::int64_t size) {
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    const std::uint64_t page = info.dwPageSize > 0 ? info.dwPageSize : 4096;
    // size < 2^63 and the offset < page, so neither sum wraps.
    const std::uint64_t span =
        (address % page + static_cast<std::uint64_t>(size) + page - 1) / page * page;
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(span < largest ? span : largest);
}

} // namespace

MemoryStatus WindowsMemoryServices::globalMemoryStatus() {
    MEMORYSTATUSEX report{};
    report.dwLength = sizeof report;
    if (!::GlobalMemoryStatusEx(&report))
        return {};
    return toMemoryStatus({report.dwMemoryLoad, report.ullTotalPhys, report.ullAvailPhys,
                           report.ullTotalPageFile, report.ullAvailPageFile, report.ullTotalVirtual,
                           report.ullAvailVirtual});
}

std::int64_t WindowsMemoryServices::allocationGranularity() {
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return info.dwAllocationGranularity > 0 ? info.dwAllocationGranularity : 65536;
}

std::uintptr_t WindowsMemoryServices::virtualAlloc(std::uintptr_t address, std::int64_t size,
                                                   std::uint32_t allocationType,
                                                   std::uint32_t protect) {
    if (size <= 0 || static_cast<std::uint64_t>(size) > std::numeric_limits<SIZE_T>::max())
        return 0;
    if ((allocationType & Mem::Commit) &&
        !commitFitsMargin(globalMemoryStatus(), pageSpanBytes(address, size)))
        return 0;
    return reinterpret_cast<std::uintptr_t>(::VirtualAlloc(
        reinterpret_cast<void*>(address), static_cast<SIZE_T>(size), allocationType, protect));
}

bool WindowsMemoryServices::virtualFree(std::uintptr_t address, std::int64_t size,
                                        std::uint32_t freeType) {
    if (size < 0 || static_cast<std::uint64_t>(size) > std::numeric_limits<SIZE_T>::max())
        return false;
    return ::VirtualFree(reinterpret_cast<void*>(address), static_cast<SIZE_T>(size), freeType) !=
           FALSE;
}

void WindowsMemoryServices::moveMemory(std::uintptr_t destination, const void* source,
                                       std::size_t length) {
    if (length > 0)
        std::memmove(reinterpret_cast<void*>(destination), source, length);
}

} // namespace tavlin
