#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavlin {

/// A program, or a group of programs that the desktop started as one, and the memory it holds.
struct MemoryHolder {
    std::string name;       ///< as the user knows it: "firefox", "Terminal"
    std::int64_t bytes = 0; ///< in memory and in swap
    friend bool operator==(const MemoryHolder&, const MemoryHolder&) = default;
};

/// What one look at the holders found.
struct HolderList {
    std::vector<MemoryHolder> largest; ///< largest first; ties in the order of their names
    int unreadable = 0;                ///< processes that could not be read and are left out
};

/// The programs that hold the most memory, read from figures the system already keeps and
/// without administrator rights: on Linux the units of the user's service manager (or, without
/// one, the user's processes by executable), on Windows the user's processes by image name.
/// The list is called the largest, never the cause: Tavlin lists itself like any other program.
///
/// Threads: used from the GUI thread only; a look reads its files afresh.
class MemoryHolders {
public:
    MemoryHolders() = default;
    MemoryHolders(const MemoryHolders&) = delete;
    MemoryHolders& operator=(const MemoryHolders&) = delete;
    virtual ~MemoryHolders() = default;

    /// The `count` largest holders now; an empty list when nothing can be read.
    virtual HolderList largest(std::size_t count) = 0;
};

} // namespace tavlin
