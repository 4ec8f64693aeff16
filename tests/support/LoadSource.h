#pragma once

// A memory sampler over the fake memory services whose memory load a test sets, for the load
// graph's tests. Header only: tests that use it link tavlin_monitor and tavlin_platform_fake.

#include "FakePlatform.h"
#include "MemorySampler.h"

#include <cstdint>
#include <optional>

namespace tavlin::test {

struct LoadSource {
    FakeMemoryServices memory;
    MemorySampler sampler{memory};

    /// Takes a sample of `percent` memory load on a 512 MiB machine, with `pressure` where
    /// given.
    void setLoad(std::int64_t percent, std::optional<double> pressure = std::nullopt) {
        MemoryStatus status;
        status.dwMemoryLoad = percent;
        status.memoryPressure = pressure;
        status.dwTotalPhys = 536870912;
        memory.setStatus(status);
        sampler.RefreshMemStat();
    }
};

} // namespace tavlin::test
