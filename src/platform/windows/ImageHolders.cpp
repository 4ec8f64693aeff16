/*
 * Ranks programs by the private memory of their processes. Each image path is reduced by
 * imageProgramName to a file name without ".exe", and the caller's NameKey decides which names are
 * one program. A map keyed by that key sums bytes with saturation and keeps the spelling that
 * sorts first. The programs are then converted to UTF-8 and partially sorted, so that only the
 * requested count is ordered and returned.
 */
#include "ImageHolders.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace tavlin {

namespace {

constexpr std::u16string_view kExe = u".exe";

bool isSeparator(char16_t unit) {
    return unit == u'\\' || unit == u'/';
}

// Only A to Z are folded, which is all that the check for ".exe" needs.
char16_t asciiLower(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit;
}

bool endsWithExe(std::u16string_view name) {
    if (name.size() < kExe.size())
        return false;
    const std::u16string_view end = name.substr(name.size() - kExe.size());
    // kExe is already lower case, so ".EXE" and ".Exe" both match.
    return std::equal(end.begin(), end.end(), kExe.begin(),
                      [](char16_t a, char16_t b) { return asciiLower(a) == b; });
}

// Writes one to four bytes by range. A surrogate pair yields at most 0x10FFFF, so the four-byte
// form is enough.
void appendUtf8(std::string& text, char32_t point) {
    if (point < 0x80) {
        text += char(point);
    } else if (point < 0x800) {
        text += char(0xC0 | (point >> 6));
        text += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += char(0xE0 | (point >> 12));
        text += char(0x80 | ((point >> 6) & 0x3F));
        text += char(0x80 | (point & 0x3F));
    } else {
        text += char(0xF0 | (point >> 18));
        text += char(0x80 | ((point >> 12) & 0x3F));
        text += char(0x80 | ((point >> 6) & 0x3F));
        text += char(0x80 | (point & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Windows file names are UTF-16 units, not necessarily valid UTF-16: a lone surrogate, which
// UTF-8 cannot carry, becomes U+FFFD.
std::string toUtf8(std::u16string_view name) {
    std::string text;
    // Each unit gives at least one byte.
    text.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        if (isHighSurrogate(unit) && i + 1 < name.size() && isLowSurrogate(name[i + 1])) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is 0x1F600.
            appendUtf8(text, 0x10000 + ((char32_t(unit) - 0xD800) << 10) +
                                 (char32_t(name[i + 1]) - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(text, 0xFFFD);
        } else {
            appendUtf8(text, unit);
        }
    }
    return text;
}

std::int64_t saturatingSum(std::int64_t total, std::int64_t bytes) {
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // Since bytes is at least 0, largest - bytes cannot overflow, and a total that starts at 0 is
    // never negative.
    bytes = std::max<std::int64_t>(bytes, 0);
    return total > largest - bytes ? largest : total + bytes;
}

struct Program {
    std::u16string name;
    std::int64_t bytes = 0;
};

} // namespace

std::u16string imageProgramName(std::u16string_view image) {
    const auto separator = std::find_if(image.rbegin(), image.rend(), isSeparator);
    // rend() minus the iterator is the index just past the last separator: "C:\Tools\x.exe" has
    // its last '\' at 8 and gives "x.exe". Without a separator the whole image is taken.
    std::u16string_view name = image.substr(std::size_t(image.rend() - separator));
    if (name.empty())
        return std::u16string(image);
    // The ">" keeps a file named only ".exe" as it is.
    if (name.size() > kExe.size() && endsWithExe(name))
        name.remove_suffix(kExe.size());
    return std::u16string(name);
}

std::vector<MemoryHolder> largestImages(const std::vector<ImageProcess>& processes,
                                        std::size_t count, NameKey key) {
    std::unordered_map<std::u16string, Program> programs;
    for (const ImageProcess& process : processes) {
        std::u16string name = imageProgramName(process.image);
        const auto [entry, added] = programs.try_emplace(key(name));
        Program& program = entry->second;
        // The smaller UTF-16 spelling wins whatever the order of the processes; "Firefox" and
        // "firefox" give "Firefox", since 'F' is below 'f'.
        if (added || name < program.name)
            program.name = std::move(name);
        program.bytes = saturatingSum(program.bytes, process.privateBytes);
    }

    std::vector<MemoryHolder> holders;
    holders.reserve(programs.size());
    for (const auto& entry : programs)
        holders.push_back(MemoryHolder{toUtf8(entry.second.name), entry.second.bytes});
    const auto larger = [](const MemoryHolder& a, const MemoryHolder& b) {
        return a.bytes != b.bytes ? a.bytes > b.bytes : a.name < b.name;
    };
    // A count of 0 gives an empty list; a count above the number of programs returns them all,
    // sorted.
    const std::size_t kept = std::min(count, holders.size());
    // Only the first kept entries end up sorted; the rest are dropped by the resize.
    std::partial_sort(holders.begin(), holders.begin() + std::ptrdiff_t(kept), holders.end(),
                      larger);
    holders.resize(kept);
    return holders;
}

} // namespace tavlin
