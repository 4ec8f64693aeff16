#include "BlockWay.h"

#include "MemoryServices.h"
#include "Numbers.h"
#include "RunPanel.h"

namespace tavlin {

BlockWay::BlockWay(MemoryServices& memory, std::int64_t granularity, std::int64_t granules)
    : m_memory(memory), m_granularity(granularity), m_granules(granules),
      // One granule of "a" as UTF-16 little-endian: the byte pair 0x61, 0x00.
      m_granule(QByteArray("a\0", 2).repeated(static_cast<int>((granularity + 1) / 2))) {}

BlockWay::~BlockWay() = default;

bool BlockWay::prepare(RunPanel& panel) {
    m_block = m_memory.reserveBlock(m_granules * m_granularity);
    if (!m_block)
        return false;
    panel.setLblBaseAddr(formatMask(static_cast<std::int64_t>(m_block->address())));
    return true;
}

void BlockWay::work(std::atomic<std::int64_t>& done) {
    // Commit, one copy of one granule per pass in ascending order, release. The loop
    // allocates nothing.
    MemoryBlock& block = *m_block;
    m_committed = block.commit();
    if (m_committed) {
        for (std::int64_t count = 0; count < m_granules;) {
            block.write(count * m_granularity, m_granule.constData(),
                        static_cast<std::size_t>(m_granularity));
            done.store(++count, std::memory_order_relaxed);
        }
    }
    block.release();
}

RunWay::Outcome BlockWay::outcome() {
    m_block.reset();
    if (!m_committed)
        return {Outcome::Kind::Refused, Entry{NoMemoryLine, {}}};
    return {};
}

} // namespace tavlin
