#pragma once

#include <cstdint>

namespace tavlin {

/// The size of one chunk of a reclaim of `bytes`: a twentieth of it but at least 16 MiB (all of
/// it when it is less), rounded up to whole pages of `page` bytes; 0 for no bytes. Twenty chunks
/// show progress without making the kernel start its reclaim over too often (each write scans the
/// group's lists anew); 16 MiB keeps small requests from costing many writes.
std::int64_t reclaimChunkBytes(std::int64_t bytes, std::int64_t page);

} // namespace tavlin
