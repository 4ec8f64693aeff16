#pragma once

#include "KernelReclaim.h"
#include "MemoryStatus.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tavlin {

/// A group and a kernel for a FakeKernelReclaim. The kernel takes each chunk from the group's
/// file cache first, which raises the available memory by nothing (it counts the cache
/// already), then from its programs' pages, each byte of which raises the available memory
/// by one. A chunk it cannot take whole is answered EAGAIN, with what it could take taken.
struct FakeReclaimScript {
    std::string group = "/user.slice/user-1000.slice/user@1000.service";
    std::int64_t chunk = 16 * 1024 * 1024;
    std::int64_t cache = 0;                     ///< file cache, bytes
    std::int64_t pages = std::int64_t(4) << 30; ///< programs' pages that can go out, bytes
    /// The cache comes back as fast as it goes (a program reads its files again).
    bool cacheReturns = false;
    /// What the available memory rises by beyond the pages taken, at each chunk that takes
    /// pages (the kernel takes more than asked, or a program ends).
    std::int64_t extraPerChunk = 0;
    /// reclaimableBytes() says this, when set, instead of the cache and pages left.
    std::optional<std::optional<std::int64_t>> reclaimable;
    /// The chunk that would bring the bytes asked beyond `failAfter` is answered `failWith`.
    std::int64_t failAfter = std::numeric_limits<std::int64_t>::max();
    int failWith = 0;
};

/// A kernel reclaim that follows a script, raises the available memory of `status` as the
/// script's kernel frees it, and records each chunk it was asked for.
class FakeKernelReclaim final : public KernelReclaim {
public:
    FakeKernelReclaim(FakeReclaimScript script, MemoryStatus& status,
                      std::vector<std::int64_t>& requests)
        : m_script(std::move(script)), m_status(status), m_requests(requests) {}

    std::string group() const override { return m_script.group; }
    std::optional<std::int64_t> reclaimableBytes() override;
    std::int64_t chunkBytes(std::int64_t) const override { return m_script.chunk; }
    int reclaimChunk(std::int64_t bytes) override;

private:
    FakeReclaimScript m_script;
    MemoryStatus& m_status;
    std::vector<std::int64_t>& m_requests;
    std::int64_t m_asked = 0;
};

} // namespace tavlin
