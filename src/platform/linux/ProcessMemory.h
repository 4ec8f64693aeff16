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

/// The shares of memory (Pss + SwapPss) read at earlier looks, by process. smaps_rollup costs
/// the kernel a walk over the process's page tables, some 30 ms per GiB it holds: a share is
/// read again only when the process's resident and swapped bytes of its status moved by more
/// than a sixteenth since, or after RereadLooks looks, and taken from here otherwise.
class ShareCache {
public:
    static constexpr int RereadLooks = 12;

    struct Share {
        std::string name;             ///< of the process it was read for: a reused number is not it
        std::int64_t statusBytes = 0; ///< VmRSS + VmSwap when it was read
        std::int64_t shareBytes = 0;
        int looks = 0; ///< since it was read
    };
    /// The share kept for the process in `folder`, when it still holds.
    std::optional<std::int64_t> find(const std::string& folder, const std::string& name,
                                     std::int64_t statusBytes);
    void keep(const std::string& folder, Share share);
    /// Ends a look: the shares of processes it did not see go.
    void endLook();

private:
    std::unordered_map<std::string, Share> m_shares;
    std::unordered_map<std::string, Share> m_seen;
};

/// Reads the processes of the user `uid` (their real uid) from the proc file system at
/// `procFolder`. Only the folders named by a number are looked at: processes, not their
/// threads. A process holds its share of its memory, Pss + SwapPss of smaps_rollup; where that
/// file cannot be read (kernels before 4.14, a process that is not dumpable), VmRSS + VmSwap
/// of its status. Left out are kernel threads and ended processes (no VmRSS), other users'
/// processes, and processes that end while they are read (their files gone, or ESRCH). A
/// status that cannot be read otherwise (no permission, no regular file, garbled) counts in
/// `unreadable` when its folder belongs to the user, and is left out otherwise. Nothing when
/// `procFolder` cannot be listed. With a `cache`, shares are taken from it where they still hold.
std::optional<ProcessTally> readProcessMemory(const std::string& procFolder, std::uint32_t uid,
                                              SmallFileReader& reader, ShareCache* cache = nullptr);

} // namespace tavlin
