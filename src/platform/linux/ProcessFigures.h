#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavlin {

/// What /proc/<pid>/status tells of a process, as far as the holders need it.
struct ProcessStatus {
    std::string_view name; ///< the "Name:" line: the command name, at most 15 bytes
    std::uint32_t realUid = 0;
    /// Resident memory; absent for kernel threads and processes that have ended (zombies),
    /// which hold no memory of their own.
    std::optional<std::int64_t> residentBytes;
    std::int64_t swapBytes = 0; ///< VmSwap; 0 when the line is missing
};

/// Reads the "Name:", "Uid:" (its first number, the real uid), "VmRSS:" and "VmSwap:" lines
/// of a /proc/<pid>/status text. Figures are in kB in the file and in bytes here. Nothing when
/// the Uid line is missing or garbled; a garbled VmRSS counts as missing, a garbled VmSwap as
/// 0. The name points into `text`.
std::optional<ProcessStatus> parseProcessStatus(std::string_view text);

/// The memory a process holds by its share: "Pss:" plus "SwapPss:" of a
/// /proc/<pid>/smaps_rollup text, in bytes (a page shared by n processes counts 1/n to each).
/// Nothing when the Pss line is missing or garbled; a missing SwapPss (kernels before 4.15
/// show none) counts as 0.
std::optional<std::int64_t> parseSmapsRollupBytes(std::string_view text);

} // namespace tavlin
