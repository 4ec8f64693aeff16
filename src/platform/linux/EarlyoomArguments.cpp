#include "EarlyoomArguments.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tavlin {

namespace {

// earlyoom's short options that take a value; the others (-d, -g, -i, -k, -n, -p, -v, -h) do
// not.
constexpr std::string_view kShortWithValue = "msMSNr";

struct LongOption {
    std::string_view name;
    bool takesValue;
};
constexpr std::array<LongOption, 8> kLongOptions{{{"prefer", true},
                                                  {"avoid", true},
                                                  {"ignore", true},
                                                  {"ignore-root-user", false},
                                                  {"dryrun", false},
                                                  {"sort-by-rss", false},
                                                  {"syslog", false},
                                                  {"help", false}}};

std::vector<std::string_view> splitArguments(std::string_view cmdline) {
    std::vector<std::string_view> arguments;
    while (!cmdline.empty()) {
        const std::size_t end = cmdline.find('\0');
        arguments.push_back(cmdline.substr(0, end));
        if (end == std::string_view::npos)
            break;
        cmdline.remove_prefix(end + 1);
    }
    return arguments;
}

// The number before the first comma (the SIGTERM value); none when it is no number.
std::optional<double> firstValue(std::string_view value) {
    value = value.substr(0, value.find(','));
    // from_chars reads no leading '+' or blanks; strtod would, but earlyoom's own values are
    // plain numbers.
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

void apply(char option, std::string_view value, EarlyoomLimits& limits) {
    const auto number = firstValue(value);
    if (!number)
        return;
    const bool percent = option == 'm' || option == 's';
    if (percent && (*number < 0 || *number > 100))
        return;
    if (!percent && (*number < 0 || *number > 1e15))
        return;
    switch (option) {
    case 'm':
        limits.memoryPercent = *number;
        break;
    case 's':
        limits.swapPercent = *number;
        break;
    case 'M':
        limits.memoryKiB = std::int64_t(*number);
        break;
    case 'S':
        limits.swapKiB = std::int64_t(*number);
        break;
    default:
        break;
    }
}

// Whether the long option `name` (without "--" and "=value") takes a value: as getopt_long,
// an exact name or an unambiguous beginning of one. Unknown options take none.
bool longTakesValue(std::string_view name) {
    const LongOption* found = nullptr;
    int matches = 0;
    for (const LongOption& option : kLongOptions) {
        if (option.name == name)
            return option.takesValue;
        if (option.name.substr(0, name.size()) == name) {
            found = &option;
            ++matches;
        }
    }
    return matches == 1 && found->takesValue;
}

} // namespace

EarlyoomLimits parseEarlyoomArguments(std::string_view cmdline) {
    EarlyoomLimits limits;
    const std::vector<std::string_view> arguments = splitArguments(cmdline);
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--")
            break;
        if (argument.substr(0, 2) == "--") {
            const std::string_view name = argument.substr(2);
            if (name.find('=') == std::string_view::npos && longTakesValue(name))
                ++i;
            continue;
        }
        // A lone "-" and words that are no options are operands; getopt moves them aside.
        if (argument.size() < 2 || argument.front() != '-')
            continue;
        for (std::size_t at = 1; at < argument.size(); ++at) {
            const char option = argument[at];
            if (kShortWithValue.find(option) == std::string_view::npos)
                continue;
            // The rest of the word is the value; an option at its end takes the next word.
            std::string_view value = argument.substr(at + 1);
            if (value.empty()) {
                if (i + 1 >= arguments.size())
                    break;
                value = arguments[++i];
            }
            apply(option, value, limits);
            break;
        }
    }
    return limits;
}

} // namespace tavlin
