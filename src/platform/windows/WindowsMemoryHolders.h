#pragma once

#include "MemoryHolders.h"

#include <string>
#include <string_view>

namespace tavlin {

/// The largest holders of memory on Windows: the user's processes (their token's user is this
/// process's), taken from a Toolhelp snapshot, grouped by image name, by private bytes.
/// Processes of other users are left out unseen; those that cannot be opened or read are left
/// out and counted; those that end during the look are left out. A standard user cannot open
/// most services' processes, so they count as unreadable there.
///
/// Nothing throws. Keeps no state.
class WindowsMemoryHolders final : public MemoryHolders {
public:
    HolderList largest(std::size_t count) override;

    /// The key under which program names are grouped: upper case in the invariant locale, as
    /// Windows compares file names without regard to case; the name itself if that fails.
    static std::u16string nameKey(std::u16string_view name);
};

} // namespace tavlin
