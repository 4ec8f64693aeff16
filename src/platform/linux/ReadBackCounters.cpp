/*
 * Turns page counters from a stat text into bytes. Swap read-backs prefer pswpin and fall back to
 * anonymous refaults; file read-backs come from file refaults. Each is multiplied by the page size
 * with an overflow check.
 */
#include "ReadBackCounters.h"

#include "CgroupParser.h"

namespace tavlin {

std::optional<ReadBacks> parseReadBacks(std::string_view text, std::int64_t pageBytes) {
    auto swap = parseCgroupStatField(text, "pswpin");
    if (!swap)
        swap = parseCgroupStatField(text, "workingset_refault_anon");
    const auto files = parseCgroupStatField(text, "workingset_refault_file");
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
