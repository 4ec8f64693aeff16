/*
 * Sizes one reclaim write as max(bytes / 20, min(16 MiB, bytes)), rounded up to whole pages.
 */
#include "ReclaimChunks.h"

#include <algorithm>

namespace tavlin {

std::int64_t reclaimChunkBytes(std::int64_t bytes, std::int64_t page) {
    constexpr std::int64_t kLeast = 16 * 1024 * 1024;
    if (bytes <= 0)
        return 0;
    page = std::max<std::int64_t>(page, 1);
    const std::int64_t share = std::max(bytes / 20, std::min(kLeast, bytes));
    const std::int64_t pages = share / page + (share % page != 0 ? 1 : 0);
    // For example, 100 MiB gives max(5 MiB, 16 MiB) = 16 MiB. If rounding up would overflow, the
    // unrounded share is returned.
    return pages > INT64_MAX / page ? share : pages * page;
}

} // namespace tavlin
