/*
 * Reads systemd-oomd's configuration the way systemd does. files() lists the main oomd.conf and
 * the drop-ins in the order they apply. apply() takes one file's text at a time and overwrites
 * only the keys that text sets, so of several texts given in turn, the later ones win. Values are
 * read by parsePercent and parseSeconds, both built on leadingNumber; parseSeconds also uses the
 * kUnits table.
 */
#include "OomdConfig.h"

#include "SmallFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

namespace tavlin::OomdConfig {

namespace {

// Order counts twice: the first folder holding oomd.conf supplies the main file, and the first
// folder naming a drop-in keeps that name.
constexpr std::array<std::string_view, 4> kFolders{"/etc", "/run", "/usr/local/lib", "/usr/lib"};

// A time unit's name and how many seconds one of it is.
struct Unit {
    std::string_view name;
    double seconds;
};
// systemd's time units; the longer names of a unit come first only for readability, since a
// unit is matched whole.
constexpr std::array<Unit, 30> kUnits{
    {{"usec", 1e-6},     {"us", 1e-6},     {"\xC2\xB5s", 1e-6}, {"msec", 1e-3},
     {"ms", 1e-3},       {"seconds", 1},   {"second", 1},       {"sec", 1},
     {"s", 1},           {"minutes", 60},  {"minute", 60},      {"min", 60},
     {"m", 60},          {"hours", 3600},  {"hour", 3600},      {"hr", 3600},
     {"h", 3600},        {"days", 86400},  {"day", 86400},      {"d", 86400},
     {"weeks", 604800},  {"week", 604800}, {"w", 604800},       {"months", 2629800},
     {"month", 2629800}, {"M", 2629800},   {"years", 31557600}, {"year", 31557600},
     {"y", 31557600},    {"", 1}}};

// A number at the start of `text`, which then begins after it.
std::optional<double> leadingNumber(std::string_view& text) {
    // from_chars takes no leading blank or '+'; with fixed format it also takes no exponent. A
    // leading '-' is read, then refused by the sign check. "inf" is refused by the finiteness
    // check, which is why "infinity" fails.
    double number = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed);
    if (error != std::errc() || !std::isfinite(number) || number < 0)
        return std::nullopt;
    // Advances the caller's view past the number: "1min" leaves "min".
    text.remove_prefix(std::size_t(end - text.data()));
    return number;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> files(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    for (const std::string_view folder : kFolders) {
        const std::string main = root + std::string(folder) + "/systemd/oomd.conf";
        std::error_code error;
        // The error_code overload keeps a failure from throwing; a folder that cannot be checked
        // counts as having no main file.
        if (fs::exists(main, error)) {
            found.push_back(main);
            break;
        }
    }
    // File name to path: the first folder that names a drop-in keeps it.
    std::map<std::string, std::string> dropIns;
    for (const std::string_view folder : kFolders) {
        const std::string dir = root + std::string(folder) + "/systemd/oomd.conf.d";
        std::error_code error;
        // A missing folder sets the error at construction, so the loop does not run; an error
        // while stepping ends that folder.
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            // Longer than 5 so that a file named only ".conf" is passed over.
            if (name.size() > 5 && name.ends_with(".conf"))
                dropIns.emplace(name, it->path().string());
        }
    }
    // std::map yields the drop-ins sorted by file name, after the main file.
    for (const auto& [name, path] : dropIns)
        found.push_back(path);
    return found;
}

void apply(std::string_view text, OomdLimits& limits) {
    // A default OomdLimits gives the values an empty setting restores.
    const OomdLimits defaults;
    // Starts false, so settings before any section header count for nothing.
    bool inOom = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = withoutBlanks(text.substr(0, end));
        // The last line may lack a line end; npos then consumes the rest.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // Any other header ends the [OOM] section; a later [OOM] header starts it again.
            inOom = line == "[OOM]";
            continue;
        }
        // The split is at the first '=', so a value may itself contain '='.
        const std::size_t equals = line.find('=');
        if (!inOom || equals == std::string_view::npos)
            continue;
        const std::string_view key = withoutBlanks(line.substr(0, equals));
        const std::string_view value = withoutBlanks(line.substr(equals + 1));
        if (key == "SwapUsedLimit") {
            if (value.empty())
                limits.swapUsedPercent = defaults.swapUsedPercent;
            else if (const auto percent = parsePercent(value))
                limits.swapUsedPercent = *percent;
        } else if (key == "DefaultMemoryPressureLimit") {
            if (value.empty())
                limits.pressurePercent = defaults.pressurePercent;
            else if (const auto percent = parsePercent(value))
                limits.pressurePercent = *percent;
        } else if (key == "DefaultMemoryPressureDurationSec") {
            if (value.empty())
                limits.pressureDurationSeconds = defaults.pressureDurationSeconds;
            else if (const auto seconds = parseSeconds(value))
                limits.pressureDurationSeconds = *seconds;
        }
    }
}

// The number must be followed directly by one of the three signs: "90%" gives 90, "925‰" gives
// 92.5, while "90 %" or a bare "90" gives nothing.
std::optional<double> parsePercent(std::string_view text) {
    const auto number = leadingNumber(text);
    if (!number)
        return std::nullopt;
    double percent = 0;
    if (text == "%")
        percent = *number;
    else if (text == "\xE2\x80\xB0") // ‰
        percent = *number / 10;
    else if (text == "\xE2\x80\xB1") // ‱
        percent = *number / 100;
    else
        return std::nullopt;
    // Negative numbers were already refused by leadingNumber, so this closes the range at 0 to
    // 100.
    if (percent > 100)
        return std::nullopt;
    return percent;
}

// Sums number-and-unit pairs: "2h30m" gives 2 × 3600 + 30 × 60 = 9000, "1min 30s" gives 90, and a
// bare "45" matches the empty unit and gives 45.
std::optional<double> parseSeconds(std::string_view text) {
    text = withoutBlanks(text);
    // An empty span gives nothing here; apply handles an empty value itself, before calling this.
    if (text.empty())
        return std::nullopt;
    double total = 0;
    while (!text.empty()) {
        const auto number = leadingNumber(text);
        if (!number)
            return std::nullopt;
        while (!text.empty() && isBlank(text.front()))
            text.remove_prefix(1);
        std::size_t length = 0;
        // A unit ends at a blank, a digit or a '.', which is what splits "2h30m" into its pairs.
        while (length < text.size() && !isBlank(text[length]) &&
               (text[length] < '0' || text[length] > '9') && text[length] != '.')
            ++length;
        const std::string_view unit = text.substr(0, length);
        // Names must match exactly, case included, so "M" and "m" stay distinct.
        const auto known = std::find_if(kUnits.begin(), kUnits.end(),
                                        [unit](const Unit& u) { return u.name == unit; });
        // One unknown unit makes the whole span unreadable.
        if (known == kUnits.end())
            return std::nullopt;
        total += *number * known->seconds;
        text.remove_prefix(length);
        while (!text.empty() && isBlank(text.front()))
            text.remove_prefix(1);
    }
    return total;
}

} // namespace tavlin::OomdConfig
