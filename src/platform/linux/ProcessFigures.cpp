#include "ProcessFigures.h"

#include "SmallFile.h"

#include <charconv>
#include <limits>

namespace tavlin {

namespace {

constexpr std::int64_t kKiB = 1024;

// "  1234 kB" as bytes; nothing for anything else, or a figure that does not fit.
std::optional<std::int64_t> kilobytes(std::string_view value) {
    value = withoutBlanks(value);
    constexpr std::string_view kUnit = " kB";
    if (value.size() <= kUnit.size() || value.substr(value.size() - kUnit.size()) != kUnit)
        return std::nullopt;
    value = withoutBlanks(value.substr(0, value.size() - kUnit.size()));
    std::int64_t number = 0;
    const char* last = value.data() + value.size();
    const auto [end, ec] = std::from_chars(value.data(), last, number);
    if (ec != std::errc() || end != last || number < 0 ||
        number > std::numeric_limits<std::int64_t>::max() / kKiB)
        return std::nullopt;
    return number * kKiB;
}

// Calls visit(key, value) for each "Key:\tvalue" line until it returns false.
template <typename Visit> void forEachField(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos &&
            !visit(line.substr(0, colon), line.substr(colon + 1)))
            return;
    }
}

} // namespace

std::optional<ProcessStatus> parseProcessStatus(std::string_view text) {
    ProcessStatus status;
    bool uidFound = false;
    forEachField(text, [&](std::string_view key, std::string_view value) {
        if (key == "Name") {
            // The only blank the kernel puts before the name is the tab after the colon.
            if (!value.empty() && value.front() == '\t')
                value.remove_prefix(1);
            status.name = value;
        } else if (key == "Uid") {
            value = withoutBlanks(value);
            const char* last = value.data() + value.size();
            std::uint32_t uid = 0;
            const auto [end, ec] = std::from_chars(value.data(), last, uid);
            uidFound = ec == std::errc() && end != value.data() &&
                       (end == last || *end == '\t' || *end == ' ');
            status.realUid = uid;
        } else if (key == "VmRSS") {
            status.residentBytes = kilobytes(value);
        } else if (key == "VmSwap") {
            status.swapBytes = kilobytes(value).value_or(0);
            // The kernel writes the memory lines after Name and Uid, VmSwap the last of those
            // needed here: the rest of the file is not looked at.
            return !uidFound;
        }
        return true;
    });
    if (!uidFound)
        return std::nullopt;
    return status;
}

std::optional<std::int64_t> parseSmapsRollupBytes(std::string_view text) {
    std::optional<std::int64_t> pss;
    std::int64_t swapPss = 0;
    forEachField(text, [&](std::string_view key, std::string_view value) {
        if (key == "Pss")
            pss = kilobytes(value);
        else if (key == "SwapPss")
            swapPss = kilobytes(value).value_or(0);
        return true;
    });
    if (!pss || *pss > std::numeric_limits<std::int64_t>::max() - swapPss)
        return std::nullopt;
    return *pss + swapPss;
}

} // namespace tavlin
