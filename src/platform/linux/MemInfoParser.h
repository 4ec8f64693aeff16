#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavlin {

/// The machine-wide figures of /proc/meminfo that the memory report needs, in KiB as the
/// kernel writes them (its "kB" means 1024 bytes).
struct MemInfo {
    std::int64_t memTotalKiB = 0;
    /// MemAvailable, or MemFree + Buffers + Cached on kernels older than 3.14 that lack it.
    std::int64_t memAvailableKiB = 0;
    std::int64_t swapTotalKiB = 0;
    std::int64_t swapFreeKiB = 0;

    friend bool operator==(const MemInfo&, const MemInfo&) = default;
};

/// Parses the text of /proc/meminfo ("Key:   value kB" lines, in any order).
/// Returns nothing when MemTotal is missing, garbled or 0, or when neither MemAvailable nor
/// MemFree can be read: without them no figure can be trusted. Swap lines that are missing
/// count as 0 (no swap); so do missing Buffers or Cached in the fallback. A value that would
/// not fit a signed 64-bit byte count counts as garbled.
std::optional<MemInfo> parseMemInfo(std::string_view text);

/// The first field of /proc/<pid>/statm, the process's mapped address space (VmSize), in pages;
/// nothing when the text does not start with a non-negative number followed by a blank, a line
/// end or the end of the text.
std::optional<std::int64_t> parseStatmSizePages(std::string_view statmText);

} // namespace tavlin
