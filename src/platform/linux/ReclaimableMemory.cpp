#include "ReclaimableMemory.h"

#include "CgroupParser.h"

#include <algorithm>
#include <cstdint>

namespace tavlin {

std::optional<std::int64_t> reclaimableBytes(std::string_view memoryStat, std::int64_t swapFree,
                                             std::optional<std::int64_t> usage) {
    const auto anon = parseCgroupStatField(memoryStat, "anon");
    const auto file = parseCgroupStatField(memoryStat, "file");
    if (!anon || !file)
        return std::nullopt;
    const std::int64_t shmem =
        std::min(parseCgroupStatField(memoryStat, "shmem").value_or(0), *file);
    const std::int64_t unevictable = parseCgroupStatField(memoryStat, "unevictable").value_or(0);
    // Each figure is below 2^63 and a group's memory far below; the sums are kept in range
    // all the same, against a garbled file.
    const std::int64_t cache = *file - shmem;
    const std::int64_t swappable = std::min(*anon > INT64_MAX - shmem ? INT64_MAX : *anon + shmem,
                                            std::max<std::int64_t>(swapFree, 0));
    std::int64_t total = cache > INT64_MAX - swappable ? INT64_MAX : cache + swappable;
    total = std::max<std::int64_t>(total - unevictable, 0);
    if (usage)
        total = std::min(total, std::max<std::int64_t>(*usage, 0));
    return total;
}

} // namespace tavlin
