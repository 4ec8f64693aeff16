#pragma once

#include "KernelReclaim.h"

#include <cstdint>
#include <functional>

namespace tavlin {

/// The size of one chunk of a reclaim of `bytes`: a twentieth of it but at least 16 MiB (all of
/// it when it is less), rounded up to whole pages of `page` bytes; 0 for no bytes. Twenty chunks
/// show progress without making the kernel start its reclaim over too often (each write scans the
/// group's lists anew); 16 MiB keeps small requests from costing many writes.
std::int64_t reclaimChunkBytes(std::int64_t bytes, std::int64_t page);

/// Writes one chunk of `bytes` to a memory.reclaim file: 0 when the kernel reclaimed them, else
/// the errno of the write (EAGAIN: it could not reclaim that much).
using ReclaimChunkWriter = std::function<int(std::int64_t bytes)>;

/// A reclaim of `bytes` (> 0) in chunks of `chunk` bytes, the last one what is left: each chunk is
/// written with `write`; after each completed chunk `progress` gets the bytes completed so far.
/// The first chunk that fails ends it: EAGAIN marks the result partial, any other errno is
/// its error. The result's usage drop is left to the caller, which can read the group.
KernelReclaim::Result runReclaimChunks(std::int64_t bytes, std::int64_t chunk,
                                       const ReclaimChunkWriter& write,
                                       const std::function<void(std::int64_t)>& progress);

} // namespace tavlin
