#include "ReclaimWay.h"

#include "MemoryServices.h"
#include "Numbers.h"

#include <algorithm>

namespace tavlin {

ReclaimWay::ReclaimWay(std::unique_ptr<KernelReclaim> reclaim, MemoryServices& memory,
                       std::int64_t bytes)
    : m_reclaim(std::move(reclaim)), m_memory(memory), m_bytes(bytes) {}

std::optional<int> ReclaimWay::refusal() {
    const auto reclaimable = m_reclaim->reclaimableBytes();
    if (!reclaimable || *reclaimable < m_bytes)
        return TooLittleLine;
    return std::nullopt;
}

std::string ReclaimWay::memoryGroup() const {
    return m_reclaim->group();
}

RunWay::Entry ReclaimWay::wayEntry() const {
    return {WayLine, {QString::fromStdString(m_reclaim->group())}};
}

RunWay::Plan ReclaimWay::plan() {
    m_chunk = std::max<std::int64_t>(1, m_reclaim->chunkBytes(m_bytes));
    return {(m_bytes + m_chunk - 1) / m_chunk, m_bytes};
}

void ReclaimWay::work(std::atomic<std::int64_t>& done) {
    // The sampler's timer is held meanwhile, so the memory services are this thread's alone.
    const std::int64_t steps = (m_bytes + m_chunk - 1) / m_chunk;
    m_result = MeasuredReclaim::run(
        *m_reclaim, [this] { return m_memory.globalMemoryStatus().dwAvailPhys; }, m_bytes,
        [&](std::int64_t gained) {
            // Whole chunks of the rise; the last one, which may be short, once it is all there.
            done.store(gained >= m_bytes ? steps : gained / m_chunk, std::memory_order_relaxed);
        });
}

RunWay::Outcome ReclaimWay::outcome() {
    if (m_result.error != 0)
        return {Outcome::Kind::Failed, std::nullopt};
    if (m_result.partial)
        return {Outcome::Kind::Completed,
                Entry{PartialLine,
                      {megabytesText(std::max<std::int64_t>(0, m_result.gained)),
                       megabytesText(m_bytes)}}};
    return {};
}

} // namespace tavlin
