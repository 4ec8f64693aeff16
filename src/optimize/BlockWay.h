#pragma once

#include "RunWay.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace tavlin {

class MemoryBlock;
class MemoryServices;

/// The run that writes a block: it reserves and commits one block of the run's size, writes
/// every byte of it once, granule by granule, and releases it, so that the system pushes other
/// programs' pages out. The progress counts granules.
class BlockWay final : public RunWay {
public:
    /// The log line that names this way.
    static constexpr int WayLine = 206;
    /// Reservation or commit refused.
    static constexpr int NoMemoryLine = 94;

    BlockWay(MemoryServices& memory, std::int64_t granularity, std::int64_t granules);
    ~BlockWay() override;

    std::optional<int> refusal() override { return std::nullopt; }
    Entry wayEntry() const override { return {WayLine, {}}; }
    Plan plan() override { return {m_granules, m_granules * m_granularity}; }
    /// Reserves the block and shows its address.
    bool prepare(RunPanel& panel) override;
    int refusedLine() const override { return NoMemoryLine; }
    void work(std::atomic<std::int64_t>& done) override;
    Outcome outcome() override;

private:
    MemoryServices& m_memory;
    std::int64_t m_granularity;
    std::int64_t m_granules;
    QByteArray m_granule;
    std::unique_ptr<MemoryBlock> m_block;
    bool m_committed = false;
};

} // namespace tavlin
