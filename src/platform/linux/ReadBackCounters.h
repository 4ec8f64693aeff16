#pragma once

#include "MemoryServices.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavlin {

/// What the kernel has read back into memory, from the counters of /proc/vmstat or of a cgroup
/// version 2 group's memory.stat, whose lines are "<name> <number>". From swap: `pswpin` pages
/// where the text has it (only /proc/vmstat does), else the anonymous pages that came back soon
/// after they went (`workingset_refault_anon`). From files: `workingset_refault_file`. Nothing
/// when a counter it needs is missing or garbled (kernels before 5.9 name the refaults
/// `workingset_refault` alone).
std::optional<ReadBacks> parseReadBacks(std::string_view text, std::int64_t pageBytes);

} // namespace tavlin
