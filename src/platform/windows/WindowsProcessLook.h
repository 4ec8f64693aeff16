#pragma once

#include <cstdint>
#include <string>

namespace tavlin {

/// What a look at one process found, for the list of the largest holders of memory.
struct ProcessLook {
    enum class Kind {
        Own,        ///< the user's own process: its image and private bytes are below
        OtherUser,  ///< a process of another user, which the list leaves out
        Unreadable, ///< it could not be opened, or its user, image or memory could not be read
        Gone,       ///< no process has this id, or the process has ended
    };
    Kind kind = Kind::Gone;
    std::wstring image;            ///< Own: the full path of its executable ("C:\…\firefox.exe")
    std::int64_t privateBytes = 0; ///< Own: PrivateUsage, committed memory it shares with none
};

/// Looks at the process `processId` with PROCESS_QUERY_LIMITED_INFORMATION, the right that
/// every process of the user grants: its token's user, its image (QueryFullProcessImageNameW)
/// and its private bytes (GetProcessMemoryInfo). A process that ends during the look is Gone,
/// whatever was read before. A process that exits with STILL_ACTIVE (259) as its code cannot be
/// told from a running one, and is read as running.
ProcessLook lookAtProcess(unsigned long processId);

} // namespace tavlin
