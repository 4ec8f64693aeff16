#include "MeasuredReclaim.h"

#include <algorithm>
#include <cerrno>

namespace tavlin {

MeasuredReclaim::Result MeasuredReclaim::run(KernelReclaim& reclaim, const Available& available,
                                             std::int64_t target, const Progress& progress) {
    Result result;
    target = std::max<std::int64_t>(target, 0);
    const std::int64_t chunk = std::max<std::int64_t>(1, reclaim.chunkBytes(target));
    const std::int64_t start = available();
    // All the chunks together ask for no more than the group held at the start.
    std::int64_t budget = std::max<std::int64_t>(0, reclaim.reclaimableBytes().value_or(0));
    while (result.gained < target) {
        const std::int64_t holds =
            std::max<std::int64_t>(0, reclaim.reclaimableBytes().value_or(0));
        const std::int64_t ask = std::min({chunk, holds, budget});
        if (ask <= 0) {
            result.partial = true;
            break;
        }
        const int error = reclaim.reclaimChunk(ask);
        budget -= ask;
        const std::int64_t before = result.gained;
        result.gained = available() - start;
        if (progress)
            progress(std::max<std::int64_t>(0, result.gained));
        if (error == EAGAIN) {
            // The kernel found less than the chunk; unless it still made room, it is done.
            if (result.gained <= before) {
                result.partial = true;
                break;
            }
        } else if (error != 0) {
            result.error = error;
            break;
        }
    }
    return result;
}

} // namespace tavlin
