#pragma once

#include "SmallFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace tavlin {

/// The memory of a user's processes, summed by program.
struct ProcessTally {
    /// Bytes by the name of the program: the command name, or the executable's file name
    /// where the command name is cut short at the kernel's 15 bytes.
    std::unordered_map<std::string, std::int64_t> bytesByName;
    /// Processes of the user whose status could not be read.
    int unreadable = 0;
};

/// Reads the processes of the user `uid` (their real uid) from the proc file system at
/// `procFolder`. Only the folders named by a number are looked at: processes, not their
/// threads. A process holds its share of its memory, Pss + SwapPss of smaps_rollup; where that
/// file cannot be read (kernels before 4.14, a process that is not dumpable), VmRSS + VmSwap
/// of its status. Left out are kernel threads and ended processes (no VmRSS), other users'
/// processes, and processes that end while they are read (their files gone, or ESRCH). A
/// status that cannot be read otherwise (no permission, no regular file, garbled) counts in
/// `unreadable` when its folder belongs to the user, and is left out otherwise. Nothing when
/// `procFolder` cannot be listed.
std::optional<ProcessTally> readProcessMemory(const std::string& procFolder, std::uint32_t uid,
                                              SmallFileReader& reader);

} // namespace tavlin
