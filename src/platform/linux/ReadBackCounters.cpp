#include "ReadBackCounters.h"

#include <charconv>

namespace tavlin {

namespace {

/// The number after `name` at the start of a line of `text`.
std::optional<std::int64_t> counter(std::string_view text, std::string_view name) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
            line[name.size()] != ' ')
            continue;
        const std::string_view digits = line.substr(name.size() + 1);
        std::int64_t value = 0;
        const auto [last, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || last != digits.data() + digits.size() || value < 0)
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<ReadBacks> parseReadBacks(std::string_view text, std::int64_t pageBytes) {
    auto swap = counter(text, "pswpin");
    if (!swap)
        swap = counter(text, "workingset_refault_anon");
    const auto files = counter(text, "workingset_refault_file");
    if (!swap || !files || pageBytes <= 0)
        return std::nullopt;
    std::int64_t fromSwap = 0;
    std::int64_t fromFiles = 0;
    if (__builtin_mul_overflow(*swap, pageBytes, &fromSwap) ||
        __builtin_mul_overflow(*files, pageBytes, &fromFiles))
        return std::nullopt;
    return ReadBacks{fromSwap, fromFiles};
}

} // namespace tavlin
