#pragma once

#include "KernelReclaim.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tavlin {

/// What a FakeKernelReclaim answers: its group, what it says it could reclaim, its chunk, and
/// how the kernel behaves: it completes chunks up to `kernelFrees` bytes and then answers
/// `stopError` (EAGAIN: a partial reclaim; another errno: a failure).
struct FakeReclaimScript {
    std::string group = "/user.slice/user-1000.slice/user@1000.service";
    std::optional<std::int64_t> reclaimable = std::int64_t(4) << 30;
    std::int64_t chunk = 16 * 1024 * 1024;
    std::int64_t kernelFrees = std::numeric_limits<std::int64_t>::max();
    int stopError = 0; ///< 0: EAGAIN
    /// What the group's usage fell by, reported beside the chunks; nothing: unreadable.
    std::optional<std::int64_t> usageDrop;
};

/// A kernel reclaim that follows a script and records what it was asked for.
class FakeKernelReclaim final : public KernelReclaim {
public:
    FakeKernelReclaim(FakeReclaimScript script, std::vector<std::int64_t>& requests)
        : m_script(std::move(script)), m_requests(requests) {}

    std::string group() const override { return m_script.group; }
    std::optional<std::int64_t> reclaimableBytes() override { return m_script.reclaimable; }
    std::int64_t chunkBytes(std::int64_t) const override { return m_script.chunk; }
    Result reclaim(std::int64_t bytes,
                   const std::function<void(std::int64_t done)>& progress) override;

private:
    FakeReclaimScript m_script;
    std::vector<std::int64_t>& m_requests;
};

} // namespace tavlin
