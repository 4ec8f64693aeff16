#pragma once

#include "KernelFile.h"
#include "KernelReclaim.h"
#include "ReclaimGroupChooser.h"

#include <memory>
#include <string>

namespace tavlin {

/// The kernel's reclaim of one cgroup version 2 group: "<bytes>" written to its memory.reclaim
/// a chunk at a time (of reclaimChunkBytes), its figures from its memory.current, memory.stat and
/// memory.swap.* and the machine's free swap from <proc>/meminfo.
///
/// Error conventions: a memory.reclaim that can no longer be opened for writing (the group
/// was removed, its permissions changed) answers a chunk with that errno; unreadable figures give
/// no reclaimable amount and no usage drop. Never throws.
class LinuxKernelReclaim final : public KernelReclaim {
public:
    /// The reclaim of the group that chooseReclaimGroup chose for the process, over `procRoot`
    /// (/proc) and `sysRoot` (/sys), with `named` the value of TAVLIN_RECLAIM_CGROUP; null
    /// when there is none.
    static std::unique_ptr<LinuxKernelReclaim> find(const std::string& procRoot,
                                                    const std::string& sysRoot,
                                                    std::optional<std::string_view> named);

    LinuxKernelReclaim(ReclaimGroup group, std::string procRoot);

    std::string group() const override { return m_group.path; }
    std::optional<std::int64_t> reclaimableBytes() override;
    std::int64_t chunkBytes(std::int64_t bytes) const override;
    int reclaimChunk(std::int64_t bytes) override;

    /// The group's memory.current in bytes; nothing when unreadable.
    std::optional<std::int64_t> usage();

private:
    /// What swap the group may still fill: the machine's free swap, within its swap limit.
    std::optional<std::int64_t> swapFree();

    ReclaimGroup m_group;
    KernelFile m_current;
    KernelFile m_stat;
    KernelFile m_swapMax;
    KernelFile m_swapCurrent;
    KernelFile m_meminfo;
};

} // namespace tavlin
