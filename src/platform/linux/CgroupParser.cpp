/*
 * Parses the text of Linux cgroup files: /proc/self/cgroup into the memory group's version and
 * path, one-value limit files into byte counts, and memory.stat into one keyed value. The helpers
 * cut the text into lines and fields. Each line visitor returns false to stop the scan early.
 * Every number must be a whole non-negative decimal, or the result is nothing.
 */
#include "CgroupParser.h"

#include <charconv>

namespace tavlin {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A whole non-negative decimal number, nothing else.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const char* last = text.data() + text.size();
    // from_chars rejects leading blanks and '+', but it accepts '-'. The checks therefore also
    // demand that the whole text was consumed, that it was not empty, and that the value is not
    // negative: "12kB" and "-1" both give nothing.
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    if (ec != std::errc() || end != last || text.empty() || value < 0)
        return std::nullopt;
    return value;
}

// Names must match whole: "memory" is found in "cpu,memory" but not in "memory_x". An empty list
// names nothing.
bool listNames(std::string_view commaList, std::string_view name) {
    while (!commaList.empty()) {
        const std::size_t comma = commaList.find(',');
        if (commaList.substr(0, comma) == name)
            return true;
        if (comma == std::string_view::npos)
            break;
        commaList.remove_prefix(comma + 1);
    }
    return false;
}

// A last line without '\n' is still visited. A trailing '\n' adds no empty line after it, but
// empty lines in the middle are visited.
template <typename Visit> void forEachLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (!visit(text.substr(0, end)) || end == std::string_view::npos)
            return;
        text.remove_prefix(end + 1);
    }
}

} // namespace

std::optional<CgroupLocation> parseProcSelfCgroup(std::string_view text) {
    std::optional<CgroupLocation> unified;
    std::optional<CgroupLocation> memoryV1;
    forEachLine(text, [&](std::string_view line) {
        // "hierarchy-id:controller-list:path"; the path may itself contain ':'.
        const std::size_t first = line.find(':');
        if (first == std::string_view::npos)
            return true;
        const std::size_t second = line.find(':', first + 1);
        if (second == std::string_view::npos)
            return true;
        const std::string_view id = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        // Only the first two colons split the line, so "0::/a:b" keeps the path "/a:b".
        const std::string_view path = line.substr(second + 1);
        if (path.empty() || path.front() != '/')
            return true;
        // If several unified lines appear, the last one is kept.
        if (id == "0" && controllers.empty()) {
            unified = CgroupLocation{CgroupLocation::Version::V2, std::string(path)};
        } else if (listNames(controllers, "memory")) {
            memoryV1 = CgroupLocation{CgroupLocation::Version::V1, std::string(path)};
            // The first version 1 memory line ends the scan and is returned even if a unified line
            // also appeared.
            return false;
        }
        return true;
    });
    return memoryV1 ? memoryV1 : unified;
}

std::optional<std::int64_t> parseCgroupBytes(std::string_view text) {
    const std::string_view value = trimmed(text);
    // Text such as "max\n" is trimmed first, so it also gives kCgroupNoLimit.
    if (value == "max")
        return kCgroupNoLimit;
    return wholeNumber(value);
}

std::optional<std::int64_t> parseCgroupStatField(std::string_view statText, std::string_view key) {
    std::optional<std::int64_t> result;
    forEachLine(statText, [&](std::string_view line) {
        // For key "inactive_file", the line "inactive_file 4096" matches and gives 4096. The space
        // right after the key keeps "inactive_file_x 1" from matching.
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            line[key.size()] == ' ') {
            result = wholeNumber(trimmed(line.substr(key.size() + 1)));
            // The first matching line decides: if its value is no number, the result is nothing
            // even when a later line has the same key.
            return false;
        }
        return true;
    });
    return result;
}

} // namespace tavlin
