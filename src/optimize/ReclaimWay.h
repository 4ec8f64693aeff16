#pragma once

#include "KernelReclaim.h"
#include "MeasuredReclaim.h"
#include "RunWay.h"

#include <cstdint>
#include <memory>

namespace tavlin {

class MemoryServices;

/// The run that asks the kernel to reclaim memory from a group of the user's programs
/// (KernelReclaim) until the available memory has risen by what a block run would push out:
/// the run's size less the memory available at its start (MeasuredReclaim). The progress
/// counts that rise in chunks.
class ReclaimWay final : public RunWay {
public:
    static constexpr int WayLine = 205;       ///< "Way: the kernel reclaims memory from %1"
    static constexpr int PartialLine = 207;   ///< "The kernel freed %1 MB of the %2 MB asked for."
    static constexpr int TooLittleLine = 208; ///< the group does not hold that much to reclaim

    /// `memory` gives the available memory during the work, on the run's thread.
    ReclaimWay(std::unique_ptr<KernelReclaim> reclaim, MemoryServices& memory, std::int64_t bytes);

    /// Refused when the group holds less than the amount to reclaim, or its figures are
    /// unreadable.
    std::optional<int> refusal() override;
    Entry wayEntry() const override;
    std::string memoryGroup() const override;
    /// Steps of the reclaim's chunks.
    Plan plan() override;
    bool prepare(RunPanel&) override { return true; }
    int refusedLine() const override { return TooLittleLine; }
    void work(std::atomic<std::int64_t>& done) override;
    /// Failed when the kernel refused a chunk for another reason than having no more to give;
    /// a reclaim that stopped short completes the run with a note of what the available memory
    /// gained.
    Outcome outcome() override;

private:
    std::unique_ptr<KernelReclaim> m_reclaim;
    MemoryServices& m_memory;
    std::int64_t m_bytes;
    std::int64_t m_chunk = 0;
    MeasuredReclaim::Result m_result;
};

} // namespace tavlin
