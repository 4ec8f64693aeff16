#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavlin {

/// The kernel's own reclaim of a memory group that holds the user's programs: instead of
/// writing a block that pushes other programs' pages out, a run asks the kernel to move that
/// many bytes of the group's pages out (to swap, or dropped where they are file cache). Linux
/// with cgroup version 2 (memory.reclaim, kernel 5.19 and later) where the user may write it;
/// the services offer none elsewhere.
///
/// Threads: made on the GUI thread; a run asks for its figures there and, while it reclaims, on
/// its own thread, where reclaimChunk() belongs. One thread at a time.
class KernelReclaim {
public:
    KernelReclaim() = default;
    KernelReclaim(const KernelReclaim&) = delete;
    KernelReclaim& operator=(const KernelReclaim&) = delete;
    virtual ~KernelReclaim() = default;

    /// The group's path in its hierarchy ("/user.slice/user-1000.slice/user@1000.service"),
    /// for the log.
    virtual std::string group() const = 0;
    /// What the kernel could reclaim from the group now, bytes: its file cache, and of its
    /// anonymous memory as much as free swap can take. Nothing when the group's figures
    /// cannot be read.
    virtual std::optional<std::int64_t> reclaimableBytes() = 0;
    /// The size of one chunk of a reclaim of `bytes`: a whole number of pages, so that a run
    /// can show its progress chunk by chunk.
    virtual std::int64_t chunkBytes(std::int64_t bytes) const = 0;
    /// Asks the kernel, in one write, to reclaim `bytes` (> 0) from the group: 0 when it did,
    /// else the errno of the write (EAGAIN: it could not find that much to take; EINTR,
    /// EBUSY, or that of the file's open when the group went away). Blocks while the kernel
    /// works; never throws.
    virtual int reclaimChunk(std::int64_t bytes) = 0;
};

} // namespace tavlin
