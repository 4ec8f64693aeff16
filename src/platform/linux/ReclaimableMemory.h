#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavlin {

/// What the kernel can reclaim from a cgroup version 2 group, in bytes, from its memory.stat:
///
///     reclaimable = (file - shmem) + min(anon + shmem, swapFree) - unevictable
///
/// - file cache (memory.stat "file" less "shmem") can always be dropped or written back;
/// - anonymous memory and shared memory ("anon", and "shmem", which "file" counts but which
///   only swap can take) go out only to swap, so no more of them than `swapFree` bytes;
/// - unevictable pages (mlock, ramfs) stay, wherever they are counted.
/// The result lies between 0 and `usage` (memory.current), when that is known. It is an upper
/// bound: the kernel keeps what memory.min and memory.low protect, and pages that are in use at
/// the moment it looks at them.
///
/// `swapFree` is the swap the group may still fill: the machine's free swap, within what the
/// group's memory.swap.max leaves. Nothing when memory.stat lacks "anon" or "file" or holds a
/// garbled value there; a missing "shmem" or "unevictable" counts as 0.
std::optional<std::int64_t> reclaimableBytes(std::string_view memoryStat, std::int64_t swapFree,
                                             std::optional<std::int64_t> usage = std::nullopt);

} // namespace tavlin
