#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavlin {

/// The kernel's own reclaim of a memory group that holds the user's programs: instead of
/// writing a block that pushes other programs' pages out, a run asks the kernel to move that
/// many bytes of the group's pages out (to swap, or dropped where they are file cache). Linux
/// with cgroup version 2 (memory.reclaim, kernel 5.19 and later) where the user may write it;
/// the services offer none elsewhere.
///
/// Threads: made and asked for its figures on the GUI thread; reclaim() blocks while the kernel
/// works and belongs on the run's thread. One thread at a time.
class KernelReclaim {
public:
    /// What a reclaim did. The kernel frees what it can in each chunk; a chunk it could not
    /// complete ends the reclaim early.
    struct Result {
        std::int64_t requested = 0; ///< bytes asked for
        /// Bytes of the chunks the kernel completed: it freed at least this much.
        std::int64_t completedBytes = 0;
        /// The group's memory.current before less after, bytes; nothing when unreadable. It
        /// also counts what the kernel freed in a chunk it could not complete, and is lowered
        /// by whatever the group's programs allocated meanwhile.
        std::optional<std::int64_t> usageDrop;
        /// The kernel could not reclaim a chunk's bytes (EAGAIN): there was not that much it
        /// could take from the group. The chunks before it stand.
        bool partial = false;
        /// errno of a chunk that failed otherwise (EINTR, EBUSY, EINVAL …), or of the file's
        /// open; 0 when none did.
        int error = 0;

        /// The bytes freed: the chunks completed, or the drop of the group's usage where that
        /// is more (it counts what the kernel freed of a chunk it could not complete). Both are
        /// what the kernel freed at least.
        std::int64_t freed() const {
            return usageDrop && *usageDrop > completedBytes ? *usageDrop : completedBytes;
        }
    };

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
    /// Asks the kernel to reclaim `bytes` (> 0) from the group, chunk by chunk; after each
    /// completed chunk `progress` gets the bytes of the chunks completed so far (called on the
    /// calling thread). Returns what happened; never throws.
    virtual Result reclaim(std::int64_t bytes,
                           const std::function<void(std::int64_t done)>& progress) = 0;
};

} // namespace tavlin
