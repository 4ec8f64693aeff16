// What Windows has read back into memory (the pages read from disk to resolve faults), against
// the real system. The counter is missing under Wine, whose PDH has only a handful: there the
// services must give nothing, and the test of the counter's figures skips.
//
// Exit code: 77 when every test that ran passed but some skipped for want of the counter
// (CTest's SKIP_RETURN_CODE), else GoogleTest's own.
#include "PdhRawCounter.h"
#include "WindowsMemoryServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include <windows.h>

using tavlin::PdhRawCounter;
using tavlin::ReadBacks;
using tavlin::WindowsMemoryServices;

namespace {

std::int64_t pageBytes() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwPageSize;
}

} // namespace

TEST(WindowsReadBacks, AMissingCounterGivesNothing) {
    PdhRawCounter counter(L"\\Memory\\Pages Tavlin Never Read/sec");
    EXPECT_FALSE(counter.exists());
    EXPECT_EQ(counter.read(), std::nullopt);
    EXPECT_EQ(counter.read(), std::nullopt);
}

// A counter that Wine has too: the raw value of a rate counter is a running count.
TEST(WindowsReadBacks, ACounterReadsItsRunningCount) {
    PdhRawCounter counter(L"\\Processor(_Total)\\% Processor Time");
    ASSERT_TRUE(counter.exists());
    const std::optional<std::int64_t> first = counter.read();
    const std::optional<std::int64_t> second = counter.read();
    ASSERT_TRUE(first && second);
    EXPECT_GE(*first, 0);
    EXPECT_GE(*second, *first);
}

TEST(WindowsReadBacks, AGroupGivesNothing) {
    WindowsMemoryServices memory;
    EXPECT_EQ(memory.readBacks("/user.slice"), std::nullopt);
}

// Whether or not the system has the counter, the services answer, and never with a split that
// Windows does not know.
TEST(WindowsReadBacks, TheMachineGivesTheTotalOrNothing) {
    WindowsMemoryServices memory;
    const bool exists = PdhRawCounter(WindowsMemoryServices::PagesInputCounter).exists();
    for (int call = 0; call < 2; ++call) {
        const std::optional<ReadBacks> found = memory.readBacks("");
        if (!exists) {
            EXPECT_EQ(found, std::nullopt) << "call " << call;
            continue;
        }
        ASSERT_TRUE(found.has_value()) << "call " << call;
        EXPECT_FALSE(found->split());
        EXPECT_EQ(found->fromSwap, 0);
        EXPECT_EQ(found->fromFiles, 0);
    }
}

// Where the counter exists: its pages in bytes, between two direct readings of it, and never
// going backwards.
TEST(WindowsReadBacksCounter, PagesInBytesThatOnlyGrow) {
    PdhRawCounter direct(WindowsMemoryServices::PagesInputCounter);
    if (!direct.exists())
        GTEST_SKIP() << "this system has no performance counter \\Memory\\Pages Input/sec "
                        "(Wine's PDH has only a handful of counters)";
    WindowsMemoryServices memory;
    const std::int64_t page = pageBytes();
    ASSERT_GT(page, 0);

    const std::optional<std::int64_t> before = direct.read();
    const std::optional<ReadBacks> first = memory.readBacks("");
    const std::optional<ReadBacks> second = memory.readBacks("");
    const std::optional<std::int64_t> after = direct.read();
    ASSERT_TRUE(before && first && second && after);
    ASSERT_TRUE(first->unsplit && second->unsplit);
    EXPECT_EQ(*first->unsplit % page, 0);
    EXPECT_GE(*first->unsplit, *before * page);
    EXPECT_GE(*second->unsplit, *first->unsplit);
    EXPECT_LE(*second->unsplit, *after * page);
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    if (failed != 0)
        return failed;
    return testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? 77 : 0;
}
