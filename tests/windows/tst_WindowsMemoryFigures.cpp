// The Windows memory report in Tavlin's signed form: a pure function, tested on every system.
#include "WindowsMemoryFigures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using tavlin::MemoryStatus;
using tavlin::WindowsMemoryFigures;

namespace {

// MiB is int64_t, so GiB and products such as 24 * GiB are computed in 64 bits, where a 32-bit int
// would overflow.
constexpr std::int64_t MiB = 1024 * 1024;
constexpr std::int64_t GiB = 1024 * MiB;
// The largest signed figure: the cases expect each unsigned figure above it, such as kLargest + 1
// or kLargestUnsigned, to come out as exactly this value.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kLargestUnsigned = std::numeric_limits<std::uint64_t>::max();

// One conversion: the unsigned figures that go in, the signed report expected out, and a name that
// SCOPED_TRACE attaches to any failure.
struct ConversionCase {
    const char* name;
    WindowsMemoryFigures figures;
    MemoryStatus expected;
};

// Every figure differs from the others, so a figure put into the wrong field shows.
const ConversionCase kConversions[] = {
    {"16 GiB machine with a page file",
     {57, 16 * std::uint64_t(GiB), 7 * std::uint64_t(GiB), 24 * std::uint64_t(GiB),
      11 * std::uint64_t(GiB), 128ull << 40, (128ull << 40) - 3 * std::uint64_t(GiB)},
     {57, 16 * GiB, 7 * GiB, 24 * GiB, 11 * GiB, std::int64_t(128) << 40,
      (std::int64_t(128) << 40) - 3 * GiB}},
    {"figures at and past the signed range",
     {0, std::uint64_t(kLargest), std::uint64_t(kLargest) + 1, kLargestUnsigned, 1, 2, 0},
     {0, kLargest, kLargest, kLargest, 1, 2, 0}},
    {"load past 100",
     {101, 4 * std::uint64_t(GiB), 0, 4 * std::uint64_t(GiB), 0, 0, 0},
     {100, 4 * GiB, 0, 4 * GiB, 0, 0, 0}},
    {"load at 100", {100, 1, 0, 1, 0, 3, 3}, {100, 1, 0, 1, 0, 3, 3}},
};

} // namespace

// Each field is compared on its own, so a failure names the field that is off; the load cases
// expect 101 to become 100 and 100 to stay 100.
TEST(WindowsMemoryFigures, ToMemoryStatus) {
    for (const auto& [name, figures, expected] : kConversions) {
        SCOPED_TRACE(name);
        const MemoryStatus status = tavlin::toMemoryStatus(figures);
        EXPECT_EQ(status.dwMemoryLoad, expected.dwMemoryLoad);
        EXPECT_EQ(status.dwTotalPhys, expected.dwTotalPhys);
        EXPECT_EQ(status.dwAvailPhys, expected.dwAvailPhys);
        EXPECT_EQ(status.dwTotalPageFile, expected.dwTotalPageFile);
        EXPECT_EQ(status.dwAvailPageFile, expected.dwAvailPageFile);
        EXPECT_EQ(status.dwTotalVirtual, expected.dwTotalVirtual);
        EXPECT_EQ(status.dwAvailVirtual, expected.dwAvailVirtual);
    }
}
