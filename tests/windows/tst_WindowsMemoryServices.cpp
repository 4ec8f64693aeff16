// The Windows memory services against the real system (under Wine on Linux machines): the
// report, the granularity, a block's whole life, and the commit margin.
#include "WindowsMemoryFigures.h"
#include "WindowsMemoryServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include <windows.h>

using tavlin::MemoryStatus;
using tavlin::WindowsMemoryServices;
namespace Mem = tavlin::Mem;

namespace {

constexpr std::int64_t MiB = 1024 * 1024;
// The protection an optimisation run passes: PAGE_READWRITE | PAGE_NOCACHE.
constexpr std::uint32_t kRunProtection = Mem::PageReadWrite | Mem::PageNoCache;
// Other programs change the figures all the time; a measurement is repeated this often before
// a difference counts as a fault.
constexpr int kAttempts = 8;
// How far other programs may move a figure while one measurement lasts.
constexpr std::int64_t kNoise = 24 * MiB;

// Wine answers GlobalMemoryStatusEx from a copy that it keeps for up to a second; a report
// that must show a change waits that long first. Windows has no such copy.
constexpr DWORD kReportAgeMs = 1100;

MemoryStatus freshReport(WindowsMemoryServices& memory) {
    Sleep(kReportAgeMs);
    return memory.globalMemoryStatus();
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

// The state of the pages at `address`: MEM_FREE, MEM_RESERVE or MEM_COMMIT.
DWORD pageState(std::uintptr_t address) {
    MEMORY_BASIC_INFORMATION info{};
    EXPECT_EQ(VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof info), sizeof info);
    return info.State;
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

// A 64 MiB block as an optimisation run uses it: reserved, committed, written granule by
// granule, decommitted and released; the available figures fall by the block while it is
// written and come back when it is gone.
//
// Other programs move the figures too, often by more than the block within the seconds that
// the readings take. Their drift, as far as it is steady, adds to the fall and to the rise with
// opposite signs, so the mean of fall and rise is the block's own share; it must be the block
// in at least one of several attempts.
TEST(WindowsMemoryServices, BlockLifeMovesTheAvailableFigures) {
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
        const MemoryStatus before = freshReport(memory);

        const std::uintptr_t reserved =
            memory.virtualAlloc(0, kBlock, Mem::Reserve, kRunProtection);
        ASSERT_NE(reserved, 0u);
        EXPECT_EQ(reserved % static_cast<std::uintptr_t>(granularity), 0u);
        EXPECT_EQ(pageState(reserved), static_cast<DWORD>(MEM_RESERVE));

        const std::uintptr_t base =
            memory.virtualAlloc(reserved, kBlock, Mem::Commit, kRunProtection);
        ASSERT_EQ(base, reserved);
        EXPECT_EQ(pageState(base), static_cast<DWORD>(MEM_COMMIT));
        for (std::uintptr_t at = base; at < base + kBlock; at += granule.size())
            memory.moveMemory(at, granule.data(), granule.size());
        const auto* bytes = reinterpret_cast<const char*>(base);
        EXPECT_EQ(std::memcmp(bytes, granule.data(), granule.size()), 0);
        EXPECT_EQ(std::memcmp(bytes + kBlock - granularity, granule.data(), granule.size()), 0);
        const MemoryStatus written = freshReport(memory);

        EXPECT_TRUE(memory.virtualFree(base, kBlock, Mem::Decommit));
        EXPECT_EQ(pageState(base), static_cast<DWORD>(MEM_RESERVE));
        EXPECT_TRUE(memory.virtualFree(reserved, 0, Mem::Release));
        EXPECT_EQ(pageState(reserved), static_cast<DWORD>(MEM_FREE));
        const MemoryStatus released = freshReport(memory);

        const std::int64_t physical[2] = {before.dwAvailPhys - written.dwAvailPhys,
                                          released.dwAvailPhys - written.dwAvailPhys};
        const std::int64_t commit[2] = {before.dwAvailPageFile - written.dwAvailPageFile,
                                        released.dwAvailPageFile - written.dwAvailPageFile};
        moved = between((physical[0] + physical[1]) / 2, kBlock, kBlock, kNoise) &&
                between((commit[0] + commit[1]) / 2, kBlock, kBlock, kNoise);
        attempts << "\n  available physical memory fell by " << physical[0] / 1024
                 << " KiB and rose by " << physical[1] / 1024 << " KiB; available commit fell by "
                 << commit[0] / 1024 << " KiB and rose by " << commit[1] / 1024 << " KiB";
    }
    EXPECT_TRUE(moved) << "the figures never moved by the block's " << kBlock / 1024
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

    // Address space alone is no commit: the reservation succeeds, its commit does not.
    const std::uintptr_t reserved = memory.virtualAlloc(0, bytes, Mem::Reserve, kRunProtection);
    ASSERT_NE(reserved, 0u);
    EXPECT_EQ(memory.virtualAlloc(reserved, bytes, Mem::Commit, kRunProtection), 0u);
    EXPECT_EQ(pageState(reserved), static_cast<DWORD>(MEM_RESERVE));
    EXPECT_TRUE(memory.virtualFree(reserved, 0, Mem::Release));
    // A block already released cannot be released again: the failure comes from Windows.
    EXPECT_FALSE(memory.virtualFree(reserved, 0, Mem::Release));

    // Reservation and commit in one call are refused as a whole.
    EXPECT_EQ(memory.virtualAlloc(0, bytes, Mem::Reserve | Mem::Commit, kRunProtection), 0u);
    // A block inside the margin in one call still works.
    const std::uintptr_t small =
        memory.virtualAlloc(0, granularity, Mem::Reserve | Mem::Commit, kRunProtection);
    ASSERT_NE(small, 0u);
    EXPECT_EQ(pageState(small), static_cast<DWORD>(MEM_COMMIT));
    EXPECT_TRUE(memory.virtualFree(small, 0, Mem::Release));
}

TEST(WindowsMemoryServices, SizesThatAreNoBlockAreRefused) {
    WindowsMemoryServices memory;
    EXPECT_EQ(memory.virtualAlloc(0, 0, Mem::Reserve, kRunProtection), 0u);
    EXPECT_EQ(memory.virtualAlloc(0, -65536, Mem::Reserve, kRunProtection), 0u);
    const std::uintptr_t block = memory.virtualAlloc(0, 65536, Mem::Reserve, kRunProtection);
    ASSERT_NE(block, 0u);
    EXPECT_FALSE(memory.virtualFree(block, -1, Mem::Decommit));
    EXPECT_TRUE(memory.virtualFree(block, 0, Mem::Release));
}
