/*
 * Converts the unsigned Windows memory figures into the signed MemoryStatus, clamping each byte
 * count to the largest int64 value and the load to 100.
 */
#include "WindowsMemoryFigures.h"

#include <algorithm>
#include <limits>

namespace tavlin {

namespace {

std::int64_t toSigned(std::uint64_t bytes) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // A count of 2^64 − 1 thus reads 2^63 − 1 instead of wrapping to −1.
    return static_cast<std::int64_t>(std::min(bytes, largest));
}

} // namespace

MemoryStatus toMemoryStatus(const WindowsMemoryFigures& figures) {
    MemoryStatus status;
    status.dwMemoryLoad = std::min<std::int64_t>(figures.memoryLoad, 100);
    status.dwTotalPhys = toSigned(figures.totalPhys);
    status.dwAvailPhys = toSigned(figures.availPhys);
    status.dwTotalPageFile = toSigned(figures.totalPageFile);
    status.dwAvailPageFile = toSigned(figures.availPageFile);
    status.dwTotalVirtual = toSigned(figures.totalVirtual);
    status.dwAvailVirtual = toSigned(figures.availVirtual);
    return status;
}

} // namespace tavlin
