#include "MemInfoParser.h"

#include <charconv>
#include <limits>

namespace tavlin {

namespace {

// Largest KiB figure whose byte count still fits a signed 64-bit value.
constexpr std::int64_t kMaxKiB = std::numeric_limits<std::int64_t>::max() / 1024;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The value of the line "key: <number> [kB]" in a "Key: value" file, or nothing when the
// key is absent or its value is not a non-negative number of KiB that fits in bytes.
// The key must match a whole field name: "MemFree" does not match "MemFreeX:".
std::optional<std::int64_t> kibField(std::string_view text, std::string_view key) {
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            line[key.size()] != ':')
            continue;
        std::size_t pos = key.size() + 1;
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        std::int64_t value = 0;
        const char* first = line.data() + pos;
        const char* last = line.data() + line.size();
        const auto [end, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || end == first || value < 0 || value > kMaxKiB)
            return std::nullopt;
        // Only a unit may follow the number.
        if (end != last && !isBlank(*end))
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<MemInfo> parseMemInfo(std::string_view text) {
    const auto total = kibField(text, "MemTotal");
    if (!total || *total == 0)
        return std::nullopt;

    MemInfo info;
    info.memTotalKiB = *total;
    if (const auto available = kibField(text, "MemAvailable")) {
        info.memAvailableKiB = *available;
    } else {
        // Kernels before 3.14 have no MemAvailable; free memory plus the caches that can be
        // dropped is the usual estimate there.
        const auto memFree = kibField(text, "MemFree");
        if (!memFree)
            return std::nullopt;
        const std::int64_t sum =
            *memFree + kibField(text, "Buffers").value_or(0) + kibField(text, "Cached").value_or(0);
        info.memAvailableKiB = sum > kMaxKiB ? kMaxKiB : sum;
    }
    info.swapTotalKiB = kibField(text, "SwapTotal").value_or(0);
    info.swapFreeKiB = kibField(text, "SwapFree").value_or(0);
    return info;
}

std::optional<std::int64_t> parseStatmSizePages(std::string_view statmText) {
    std::int64_t pages = 0;
    const char* first = statmText.data();
    const char* last = first + statmText.size();
    const auto [end, ec] = std::from_chars(first, last, pages);
    if (ec != std::errc() || end == first || pages < 0)
        return std::nullopt;
    if (end != last && !isBlank(*end) && *end != '\n')
        return std::nullopt;
    return pages;
}

} // namespace tavlin
