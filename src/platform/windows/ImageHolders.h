#pragma once

#include "MemoryHolders.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlin {

/// One of the user's processes as Windows shows it. Text is UTF-16 in char16_t (Windows'
/// wchar_t holds the same units) and no Windows header is needed, so that the grouping below
/// builds and is tested on every system.
struct ImageProcess {
    std::u16string image;          ///< the full path of its executable
    std::int64_t privateBytes = 0; ///< PrivateUsage: committed memory that it shares with none
};

/// The form in which a program's name is compared: two names with the same key are one
/// program. On Windows the key ignores case, as the file system does.
using NameKey = std::u16string (*)(std::u16string_view name);

/// The name under which a process is listed: its image's file name (what follows the last `\`
/// or `/`) without a final ".exe" in any case, "C:\Program Files\Mozilla Firefox\firefox.exe"
/// giving "firefox". A file named only ".exe" keeps it; a path that ends in a separator, which
/// names no file, is its own name.
std::u16string imageProgramName(std::u16string_view image);

/// The `count` programs whose processes hold the most private bytes, largest first, ties in the
/// order of their (UTF-8) names. Processes whose program names have the same key are one
/// program: it holds their bytes together (negative figures count as 0, a sum past the signed
/// 64-bit range stops at its largest value) and is named in UTF-8 by the spelling among them
/// that sorts first, so that the name stays the same from look to look while they run. A
/// UTF-16 unit that is half of no pair reads U+FFFD.
std::vector<MemoryHolder> largestImages(const std::vector<ImageProcess>& processes,
                                        std::size_t count, NameKey key);

} // namespace tavlin
