/*
 * Finds the first line that starts with "some ", splits the rest at blanks into "name=value"
 * fields and reads the number after "avg10=" as a fixed-point double; any failure gives nothing
 * rather than a guess.
 */
#include "PressureParser.h"

#include <charconv>

namespace tavlin {

std::optional<double> parsePressureSomeAvg10(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // npos means the last line has no newline, so the whole rest is consumed and the loop
        // ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        constexpr std::string_view kSome = "some ";
        if (line.substr(0, kSome.size()) != kSome)
            continue;
        line.remove_prefix(kSome.size());
        // Fields are "name=value", separated by single blanks; avg10 is the first today, but
        // its place is not relied on.
        while (!line.empty()) {
            const std::size_t blank = line.find(' ');
            const std::string_view field = line.substr(0, blank);
            line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
            constexpr std::string_view kAvg10 = "avg10=";
            if (field.substr(0, kAvg10.size()) != kAvg10)
                continue;
            const std::string_view number = field.substr(kAvg10.size());
            double value = 0;
            const char* last = number.data() + number.size();
            const auto [stop, ec] =
                std::from_chars(number.data(), last, value, std::chars_format::fixed);
            // stop != last rejects trailing text such as "3.25%"; !(value >= 0) also rejects NaN,
            // which fails every comparison.
            if (ec != std::errc() || stop != last || number.empty() || !(value >= 0) || value > 100)
                return std::nullopt;
            return value;
        }
        // Only the first "some" line is read: if it has no avg10 field, the search ends there.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tavlin
