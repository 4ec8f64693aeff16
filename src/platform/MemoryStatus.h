#pragma once

#include <cstdint>
#include <optional>

namespace tavlin {

/// The system's memory report. Figures are bytes, held as 64-bit values so that
/// today's memory sizes fit; the load is a percentage from 0 to 100.
struct MemoryStatus {
    std::int64_t dwMemoryLoad = 0;    ///< percent of physical memory in use
    std::int64_t dwTotalPhys = 0;     ///< total physical memory
    std::int64_t dwAvailPhys = 0;     ///< physical memory available to programs
    std::int64_t dwTotalPageFile = 0; ///< commit limit: physical memory plus swap
    std::int64_t dwAvailPageFile = 0; ///< what can still be committed: available plus free swap
    std::int64_t dwTotalVirtual = 0;  ///< user address space of this process
    std::int64_t dwAvailVirtual = 0;  ///< free user address space of this process
    /// Memory pressure: the share of the last 10 seconds in which some task waited for memory,
    /// in percent (0 to 100). Absent where the system does not measure it (Windows; Linux
    /// without pressure stall information).
    std::optional<double> memoryPressure;

    friend bool operator==(const MemoryStatus&, const MemoryStatus&) = default;
};

} // namespace tavlin
