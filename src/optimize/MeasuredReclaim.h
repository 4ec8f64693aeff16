#pragma once

#include "KernelReclaim.h"

#include <cstdint>
#include <functional>

namespace tavlin {

/// A kernel reclaim measured in what the user sees: the available memory. The kernel drops a
/// group's file cache first, and the available memory counts that cache already, so bytes
/// reclaimed are not bytes gained. The reclaim therefore goes on chunk by chunk until the
/// available memory has risen by the amount asked, or until the group has nothing left that the
/// kernel can take.
///
/// The loop, for a target of T bytes and chunks of C (KernelReclaim::chunkBytes(T)):
/// - before each chunk, what the group holds that the kernel could take (reclaimableBytes); no
///   chunk asks for more than that, and all chunks together never more than the group held at
///   the start, so that cache that programs read back as fast as it goes cannot keep it going;
/// - after each chunk, the available memory: risen by T since the start ends it, completed;
/// - EAGAIN from a chunk that raised the available memory by nothing, or nothing left to ask
///   for, ends it short (partial); any other errno ends it as an error.
class MeasuredReclaim {
public:
    /// What the reclaim did.
    struct Result {
        std::int64_t gained = 0; ///< the available memory after less before; may be negative
        bool partial = false;    ///< ended before the available memory rose by the target
        int error = 0;           ///< errno of a chunk that failed otherwise than EAGAIN
    };
    /// A fresh reading of the available memory, bytes (MemoryStatus::dwAvailPhys).
    using Available = std::function<std::int64_t()>;
    /// After each chunk: the available memory gained so far (never below 0).
    using Progress = std::function<void(std::int64_t gained)>;

    /// Reclaims from `reclaim` until the available memory has risen by `target` bytes (> 0).
    /// Never throws but for what `available` and `progress` throw.
    static Result run(KernelReclaim& reclaim, const Available& available, std::int64_t target,
                      const Progress& progress);
};

} // namespace tavlin
