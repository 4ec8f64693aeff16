// The Windows memory services against the real system (under Wine on Linux machines): the
// report, the granularity, a block's whole life, and the commit margin.
#include "CommitMargin.h"
#include "WindowsMemoryFigures.h"
#include "WindowsMemoryServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

using tavlin::MemoryBlock;
using tavlin::MemoryStatus;
using tavlin::WindowsMemoryServices;

namespace {

constexpr std::int64_t MiB = 1024 * 1024;
// Other programs change the figures all the time, and the process itself a little; a
// measurement is repeated this often before a difference counts as a fault.
constexpr int kAttempts = 8;
// How far other programs, or the test itself, may move a figure while one measurement lasts.
constexpr std::int64_t kNoise = 24 * MiB;

// The process's working set: the bytes of its pages that are in physical memory.
std::int64_t workingSetBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    EXPECT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters));
    return static_cast<std::int64_t>(counters.WorkingSetSize);
}

MEMORYSTATUSEX directReport() {
    MEMORYSTATUSEX report{};
    report.dwLength = sizeof report;
    EXPECT_TRUE(GlobalMemoryStatusEx(&report));
    return report;
}

std::int64_t signedBytes(DWORDLONG bytes) {
    return static_cast<std::int64_t>(bytes);
}

bool between(std::int64_t value, std::int64_t a, std::int64_t b, std::int64_t slack) {
    return value >= std::min(a, b) - slack && value <= std::max(a, b) + slack;
}

MEMORY_BASIC_INFORMATION pages(std::uintptr_t address) {
    MEMORY_BASIC_INFORMATION info{};
    EXPECT_EQ(VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof info), sizeof info);
    return info;
}

// The state of the pages at `address`: MEM_FREE, MEM_RESERVE or MEM_COMMIT.
DWORD pageState(std::uintptr_t address) {
    return pages(address).State;
}

} // namespace

TEST(WindowsMemoryServices, ReportAgreesWithGlobalMemoryStatusEx) {
    WindowsMemoryServices memory;
    bool agreed = false;
    for (int attempt = 0; attempt < kAttempts && !agreed; ++attempt) {
        // The service's report is taken between two direct ones: each changing figure must
        // lie between theirs.
        const MEMORYSTATUSEX before = directReport();
        const MemoryStatus status = memory.globalMemoryStatus();
        const MEMORYSTATUSEX after = directReport();

        // Sizes that do not change while the system runs agree exactly.
        ASSERT_EQ(status.dwTotalPhys, signedBytes(before.ullTotalPhys));
        ASSERT_EQ(status.dwTotalVirtual, signedBytes(before.ullTotalVirtual));
        ASSERT_GT(status.dwTotalPhys, 0);
        ASSERT_GT(status.dwTotalPageFile, 0);
        ASSERT_GE(status.dwTotalPageFile, status.dwAvailPageFile);
        agreed = between(status.dwMemoryLoad, before.dwMemoryLoad, after.dwMemoryLoad, 0) &&
                 between(status.dwAvailPhys, signedBytes(before.ullAvailPhys),
                         signedBytes(after.ullAvailPhys), 0) &&
                 between(status.dwTotalPageFile, signedBytes(before.ullTotalPageFile),
                         signedBytes(after.ullTotalPageFile), 0) &&
                 between(status.dwAvailPageFile, signedBytes(before.ullAvailPageFile),
                         signedBytes(after.ullAvailPageFile), 0) &&
                 between(status.dwAvailVirtual, signedBytes(before.ullAvailVirtual),
                         signedBytes(after.ullAvailVirtual), kNoise);
    }
    EXPECT_TRUE(agreed) << "the report never lay between two direct ones";
}

TEST(WindowsMemoryServices, GranularityIs64KiB) {
    WindowsMemoryServices memory;
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_EQ(memory.allocationGranularity(), 65536);
    EXPECT_EQ(memory.allocationGranularity(), info.dwAllocationGranularity);
}

// A 64 MiB block as an optimisation run uses it: reserved, committed read-write and uncached,
// written granule by granule and released; the process's working set grows by the block while
// it is written (each written page is in physical memory) and falls back when it is gone.
//
// The system-wide available figures are not a measure of one block: under Wine they are the
// host's free pages, and Linux (6.7 and later) keeps hundreds of MiB of freed pages on
// per-CPU lists that it does not count as free, so a block written from those lists, or
// freed into them, moves no figure. That the report follows the system is shown above.
TEST(WindowsMemoryServices, BlockLifeMovesTheWorkingSet) {
    WindowsMemoryServices memory;
    constexpr std::int64_t kBlock = 64 * MiB;
    const std::int64_t granularity = memory.allocationGranularity();
    const std::vector<char> granule = [&] {
        std::vector<char> fill(static_cast<std::size_t>(granularity));
        for (std::size_t i = 0; i < fill.size(); ++i)
            fill[i] = i % 2 == 0 ? 'a' : '\0';
        return fill;
    }();

    bool moved = false;
    std::ostringstream attempts;
    for (int attempt = 0; attempt < kAttempts && !moved; ++attempt) {
        const std::int64_t before = workingSetBytes();

        const std::unique_ptr<MemoryBlock> block = memory.reserveBlock(kBlock);
        ASSERT_NE(block, nullptr);
        const std::uintptr_t base = block->address();
        EXPECT_EQ(base % static_cast<std::uintptr_t>(granularity), 0u);
        EXPECT_EQ(pageState(base), static_cast<DWORD>(MEM_RESERVE));

        ASSERT_TRUE(block->commit());
        EXPECT_EQ(pageState(base), static_cast<DWORD>(MEM_COMMIT));
        EXPECT_EQ(pages(base).Protect, static_cast<DWORD>(PAGE_READWRITE | PAGE_NOCACHE));
        EXPECT_GE(static_cast<std::int64_t>(pages(base).RegionSize), kBlock);
        for (std::int64_t offset = 0; offset < kBlock; offset += granularity)
            block->write(offset, granule.data(), granule.size());
        const auto* bytes = reinterpret_cast<const char*>(base);
        EXPECT_EQ(std::memcmp(bytes, granule.data(), granule.size()), 0);
        EXPECT_EQ(std::memcmp(bytes + kBlock - granularity, granule.data(), granule.size()), 0);
        const std::int64_t written = workingSetBytes();

        block->release();
        EXPECT_EQ(pageState(base), static_cast<DWORD>(MEM_FREE));
        block->release(); // a second release does nothing
        const std::int64_t released = workingSetBytes();

        moved = between(written - before, kBlock, kBlock, kNoise) &&
                between(written - released, kBlock, kBlock, kNoise);
        attempts << "\n  the working set grew by " << (written - before) / 1024
                 << " KiB and fell by " << (written - released) / 1024 << " KiB";
    }
    EXPECT_TRUE(moved) << "the working set never moved by the block's " << kBlock / 1024
                       << " KiB:" << attempts.str();
}

TEST(WindowsMemoryServices, CommitBeyondTheMarginIsRefused) {
    WindowsMemoryServices memory;
    const MemoryStatus status = memory.globalMemoryStatus();
    const std::int64_t granularity = memory.allocationGranularity();
    // 512 MiB past the margin, in whole granules: far more than other programs free while
    // the test runs.
    std::int64_t bytes = status.dwAvailPageFile - tavlin::commitReserve(status) + 512 * MiB;
    bytes =
        (std::max<std::int64_t>(bytes, granularity) + granularity - 1) / granularity * granularity;

    // Address space alone is no commit: the reservation succeeds, its commit does not, and
    // the block stays reserved until it goes.
    std::uintptr_t base = 0;
    {
        const std::unique_ptr<MemoryBlock> block = memory.reserveBlock(bytes);
        ASSERT_NE(block, nullptr);
        base = block->address();
        EXPECT_FALSE(block->commit());
        EXPECT_EQ(pageState(base), static_cast<DWORD>(MEM_RESERVE));
    }
    EXPECT_EQ(pageState(base), static_cast<DWORD>(MEM_FREE));

    // A block inside the margin still commits.
    const std::unique_ptr<MemoryBlock> small = memory.reserveBlock(granularity);
    ASSERT_NE(small, nullptr);
    ASSERT_TRUE(small->commit());
    EXPECT_EQ(pageState(small->address()), static_cast<DWORD>(MEM_COMMIT));
}

TEST(WindowsMemoryServices, SizesThatAreNoBlockAreRefused) {
    WindowsMemoryServices memory;
    EXPECT_EQ(memory.reserveBlock(0), nullptr);
    EXPECT_EQ(memory.reserveBlock(-65536), nullptr);
}
