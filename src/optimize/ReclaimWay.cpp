#include "ReclaimWay.h"

#include "Numbers.h"

#include <algorithm>

namespace tavlin {

ReclaimWay::ReclaimWay(std::unique_ptr<KernelReclaim> reclaim, std::int64_t bytes)
    : m_reclaim(std::move(reclaim)), m_bytes(bytes) {}

std::optional<int> ReclaimWay::refusal() {
    const auto reclaimable = m_reclaim->reclaimableBytes();
    if (!reclaimable || *reclaimable < m_bytes)
        return TooLittleLine;
    return std::nullopt;
}

RunWay::Entry ReclaimWay::wayEntry() const {
    return {WayLine, {QString::fromStdString(m_reclaim->group())}};
}

RunWay::Plan ReclaimWay::plan() {
    m_chunk = std::max<std::int64_t>(1, m_reclaim->chunkBytes(m_bytes));
    return {(m_bytes + m_chunk - 1) / m_chunk, m_bytes};
}

void ReclaimWay::work(std::atomic<std::int64_t>& done) {
    // The last chunk may be short: the bytes done count it as a whole one.
    m_result = m_reclaim->reclaim(m_bytes, [&](std::int64_t bytes) {
        done.store((bytes + m_chunk - 1) / m_chunk, std::memory_order_relaxed);
    });
}

RunWay::Outcome ReclaimWay::outcome() {
    if (m_result.error != 0)
        return {Outcome::Kind::Failed, std::nullopt};
    if (m_result.partial)
        return {Outcome::Kind::Completed,
                Entry{PartialLine, {megabytesText(m_result.freed()), megabytesText(m_bytes)}}};
    return {};
}

} // namespace tavlin
