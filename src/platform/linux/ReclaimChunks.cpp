#include "ReclaimChunks.h"

#include <algorithm>
#include <cerrno>

namespace tavlin {

std::int64_t reclaimChunkBytes(std::int64_t bytes, std::int64_t page) {
    constexpr std::int64_t kLeast = 16 * 1024 * 1024;
    if (bytes <= 0)
        return 0;
    page = std::max<std::int64_t>(page, 1);
    const std::int64_t share = std::max(bytes / 20, std::min(kLeast, bytes));
    const std::int64_t pages = share / page + (share % page != 0 ? 1 : 0);
    return pages > INT64_MAX / page ? share : pages * page;
}

KernelReclaim::Result runReclaimChunks(std::int64_t bytes, std::int64_t chunk,
                                       const ReclaimChunkWriter& write,
                                       const std::function<void(std::int64_t)>& progress) {
    KernelReclaim::Result result;
    result.requested = std::max<std::int64_t>(bytes, 0);
    chunk = std::max<std::int64_t>(chunk, 1);
    while (result.completedBytes < result.requested) {
        const std::int64_t now = std::min(chunk, result.requested - result.completedBytes);
        const int error = write(now);
        if (error == EAGAIN) {
            result.partial = true;
            break;
        }
        if (error != 0) {
            result.error = error;
            break;
        }
        result.completedBytes += now;
        if (progress)
            progress(result.completedBytes);
    }
    return result;
}

} // namespace tavlin
