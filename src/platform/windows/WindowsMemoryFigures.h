#pragma once

#include "MemoryStatus.h"

#include <cstdint>

namespace tavlin {

/// The figures of the Windows memory report (`MEMORYSTATUSEX`) as the system gives them:
/// unsigned byte counts and the load in percent. Kept free of Windows headers, so that the
/// conversion below builds and is tested on every system.
struct WindowsMemoryFigures {
    std::uint32_t memoryLoad = 0;    ///< dwMemoryLoad, percent of physical memory in use
    std::uint64_t totalPhys = 0;     ///< ullTotalPhys
    std::uint64_t availPhys = 0;     ///< ullAvailPhys
    std::uint64_t totalPageFile = 0; ///< ullTotalPageFile: the system's commit limit
    std::uint64_t availPageFile = 0; ///< ullAvailPageFile: what can still be committed
    std::uint64_t totalVirtual = 0;  ///< ullTotalVirtual: this process's user address space
    std::uint64_t availVirtual = 0;  ///< ullAvailVirtual: its free part
};

/// The report in Tavlin's signed 64-bit form, field by field. A byte count beyond the signed
/// 64-bit range (which no system reports today) stops at the largest signed value rather than
/// turning negative; a load above 100 reads 100.
MemoryStatus toMemoryStatus(const WindowsMemoryFigures& figures);

} // namespace tavlin
