// How close the machine is to each out-of-memory guard, and which acts first.

#include "GuardDistance.h"

#include <QTest>

using namespace tavlin;

Q_DECLARE_METATYPE(OomGuardSet)
Q_DECLARE_METATYPE(MemoryStatus)

namespace {

// One mebibyte in bytes, used to turn the MiB figures into the byte counts MemoryStatus holds.
constexpr std::int64_t MiB = 1 << 20;

/// A Linux report: memory and swap totals and what is left of them, in MiB; a pressure below
/// 0 is none.
MemoryStatus linuxAt(std::int64_t memory, std::int64_t available, std::int64_t swap,
                     std::int64_t swapFree, double pressure = -1) {
    MemoryStatus s;
    s.dwTotalPhys = memory * MiB;
    s.dwAvailPhys = available * MiB;
    // The page-file fields hold memory plus swap, so for Linux they stand for RAM and swap
    // together.
    s.dwTotalPageFile = (memory + swap) * MiB;
    s.dwAvailPageFile = (available + swapFree) * MiB;
    // Integer arithmetic: 1,000 MiB with 100 available gives 100 - 10 = 90.
    s.dwMemoryLoad = 100 - 100 * available / memory;
    // The pressure field is left unset unless a pressure is given; the rows with no pressure rely
    // on this.
    if (pressure >= 0)
        s.memoryPressure = pressure;
    return s;
}

/// A Windows report: the page file's figures are the commit limit and the commit left.
MemoryStatus windowsAt(std::int64_t memory, std::int64_t available, std::int64_t commitLimit,
                       std::int64_t commitLeft) {
    // The page-file fields take the commit limit and the commit left directly.
    MemoryStatus s;
    s.dwTotalPhys = memory * MiB;
    s.dwAvailPhys = available * MiB;
    s.dwTotalPageFile = commitLimit * MiB;
    s.dwAvailPageFile = commitLeft * MiB;
    return s;
}

// The kernel guard is always present here; earlyoom and systemd-oomd are added only when given.
OomGuardSet linuxGuards(std::optional<EarlyoomLimits> earlyoom = {},
                        std::optional<OomdLimits> oomd = {}) {
    OomGuardSet set;
    set.earlyoom = earlyoom;
    set.oomd = oomd;
    set.kernel = true;
    return set;
}

// Doubles are compared to two decimals: 10.05 becomes 1005, and 66.666… becomes 6667, the same as
// 66.67.
int hundredths(double value) {
    return qRound(value * 100);
}

} // namespace

class TestGuardDistance : public QObject {
    Q_OBJECT
private slots:
    void standings_data() {
        QTest::addColumn<OomGuardSet>("guards");
        QTest::addColumn<MemoryStatus>("status");
        QTest::addColumn<int>("kind"); // GuardKind of the nearest; -1 none
        QTest::addColumn<double>("limit");
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("distance");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("warns"); // GuardKind of the nearest that warns; -1 none

        constexpr int none = -1;
        constexpr int earlyoom = int(GuardKind::Earlyoom);
        constexpr int oomdSwap = int(GuardKind::OomdSwap);
        constexpr int oomdPressure = int(GuardKind::OomdPressure);
        constexpr int kernel = int(GuardKind::Kernel);
        constexpr int commitLimit = int(GuardKind::CommitLimit);
        // A default EarlyoomLimits; the rows expect its minimums to be 10 % and warning to start
        // at 20 %.
        const EarlyoomLimits defaults;

        QTest::newRow("no guard at all") << OomGuardSet{} << linuxAt(1000, 100, 1000, 0) << none
                                         << 0.0 << 0.0 << 0.0 << false << none;
        // An all-zero status, before any sample, gives no standing even with guards present.
        QTest::newRow("before the first sample") << linuxGuards(defaults) << MemoryStatus{} << none
                                                 << 0.0 << 0.0 << 0.0 << false << none;
        // The kernel's figure is the commit left: (500 + 700) of 2,000 MiB is 60 %, so with a
        // limit of 0 the distance is 60.
        QTest::newRow("the kernel, far") << linuxGuards() << linuxAt(1000, 500, 1000, 700) << kernel
                                         << 0.0 << 60.0 << 60.0 << false << none;
        // (100 + 100) of 2,000 is 10 %, at the kernel's margin, so it warns.
        QTest::newRow("the kernel at its margin")
            << linuxGuards() << linuxAt(1000, 100, 1000, 100) << kernel << 0.0 << 10.0 << 10.0
            << true << kernel;
        // (101 + 100) of 2,000 is 10.05 %, just past the margin, so it does not warn.
        QTest::newRow("the kernel just outside")
            << linuxGuards() << linuxAt(1000, 101, 1000, 100) << kernel << 0.0 << 10.05 << 10.05
            << false << none;
        // earlyoom at 10 % warns at 20 %: both figures there.
        QTest::newRow("earlyoom, both at twice its minimums")
            << linuxGuards(defaults) << linuxAt(1000, 200, 1000, 200) << earlyoom << 10.0 << 20.0
            << 10.0 << true << earlyoom;
        // It waits for both: the swap still free keeps it away, however low memory is.
        QTest::newRow("earlyoom, memory low, swap still free")
            << linuxGuards(defaults) << linuxAt(1000, 150, 1000, 600) << earlyoom << 10.0 << 60.0
            << 50.0 << false << none;
        // Memory is at 30 % and swap at 5 %; the figure taken is the larger of the two, so 30 with
        // a distance of 20.
        QTest::newRow("earlyoom, swap low, memory still free")
            << linuxGuards(defaults) << linuxAt(1000, 300, 1000, 50) << earlyoom << 10.0 << 30.0
            << 20.0 << false << none;
        // With no swap total, memory alone counts: 15 % is 5 points over the limit and within 20
        // %, so it warns.
        QTest::newRow("earlyoom without swap: memory alone")
            << linuxGuards(defaults) << linuxAt(1000, 150, 0, 0) << earlyoom << 10.0 << 15.0 << 5.0
            << true << earlyoom;
        // -M of 51,200 KiB is 5 % of 1,000 MiB: the smaller counts.
        QTest::newRow("earlyoom's size below its percentage")
            << linuxGuards(EarlyoomLimits{10, 10, 51200, std::nullopt}) << linuxAt(1000, 90, 0, 0)
            << earlyoom << 5.0 << 9.0 << 4.0 << true << earlyoom;
        // 512,000 KiB is 500 MiB, half of either total, so the 10 % percentage stays the smaller
        // and remains the limit.
        QTest::newRow("earlyoom's size above its percentage")
            << linuxGuards(EarlyoomLimits{10, 10, std::nullopt, 512000})
            << linuxAt(1000, 50, 1000, 300) << earlyoom << 10.0 << 30.0 << 20.0 << false << none;
        // Memory at 5 % and swap at 2 % give a figure of 5, past the limit; the distance stops at
        // 0 rather than going negative.
        QTest::newRow("earlyoom past its minimums")
            << linuxGuards(defaults) << linuxAt(1000, 50, 1000, 20) << earlyoom << 10.0 << 5.0
            << 0.0 << true << earlyoom;
        // systemd-oomd at 90 % swap used warns at 80 %.
        QTest::newRow("systemd-oomd, swap 80 % used")
            << linuxGuards({}, OomdLimits{}) << linuxAt(1000, 500, 1000, 200, 0.0) << oomdSwap
            << 90.0 << 80.0 << 10.0 << true << oomdSwap;
        // 790 of 1,000 MiB of swap is used, 79 %, one point short of warning.
        QTest::newRow("systemd-oomd, swap 79 % used")
            << linuxGuards({}, OomdLimits{}) << linuxAt(1000, 500, 1000, 210, 0.0) << oomdSwap
            << 90.0 << 79.0 << 11.0 << false << none;
        // Its pressure limit of 60 % warns at 30 %; without swap there is no swap limit.
        QTest::newRow("systemd-oomd, pressure at half its limit")
            << linuxGuards({}, OomdLimits{}) << linuxAt(1000, 500, 0, 0, 30.0) << oomdPressure
            << 60.0 << 30.0 << 30.0 << true << oomdPressure;
        // 29.9 is just under half of 60, so it does not warn.
        QTest::newRow("systemd-oomd, pressure below half its limit")
            << linuxGuards({}, OomdLimits{}) << linuxAt(1000, 500, 0, 0, 29.9) << oomdPressure
            << 60.0 << 29.9 << 30.1 << false << none;
        // With no swap and no pressure reading, systemd-oomd has no standing, and the kernel's 50
        // % commit left is nearest.
        QTest::newRow("systemd-oomd with neither swap nor pressure: the kernel")
            << linuxGuards({}, OomdLimits{}) << linuxAt(1000, 500, 0, 0) << kernel << 0.0 << 50.0
            << 50.0 << false << none;
        // The service manager's units ask it to act on pressure only.
        QTest::newRow("systemd-oomd, swap not managed")
            << linuxGuards({}, OomdLimits{90, 60, 30, false, true})
            << linuxAt(1000, 500, 1000, 150, 10.0) << oomdPressure << 60.0 << 10.0 << 50.0 << false
            << none;
        // Pressure at 50 is near its 60 limit but not managed, so only the swap limit, with 50 %
        // used, stands.
        QTest::newRow("systemd-oomd, pressure not managed")
            << linuxGuards({}, OomdLimits{90, 60, 30, true, false})
            << linuxAt(1000, 500, 1000, 500, 50.0) << oomdSwap << 90.0 << 50.0 << 40.0 << false
            << none;
        // The nearer of the two wins; the kernel comes after both, whatever its points.
        QTest::newRow("earlyoom and systemd-oomd: the nearer")
            << linuxGuards(defaults, OomdLimits{}) << linuxAt(1000, 300, 1000, 150, 10.0)
            << oomdSwap << 90.0 << 85.0 << 5.0 << true << oomdSwap;
        // earlyoom's figure is 2,000 of 3,000 swap, 66.67 %, a distance of 56.67; the kernel's
        // (100 + 2,000) of 4,000 is 52.5 %, nearer in points, yet earlyoom still comes first.
        QTest::newRow("a guard farther in points than the kernel")
            << linuxGuards(defaults) << linuxAt(1000, 100, 3000, 2000) << earlyoom << 10.0 << 66.67
            << 56.67 << false << none;
        // The nearest need not be the one that warns.
        QTest::newRow("the nearest is not the one that warns")
            << linuxGuards(defaults, OomdLimits{}) << linuxAt(1000, 250, 1000, 250, 35.0)
            << earlyoom << 10.0 << 25.0 << 15.0 << false << oomdPressure;
        // 6,000 of 12,000 MiB of commit left is 50 %.
        QTest::newRow("the commit limit, far")
            << OomGuardSet{{}, {}, false, true} << windowsAt(8000, 3000, 12000, 6000) << commitLimit
            << 0.0 << 50.0 << 50.0 << false << none;
        // 1,000 of 12,000 is 8.33 %, inside the 10 % margin, so it warns.
        QTest::newRow("the commit limit at its margin")
            << OomGuardSet{{}, {}, false, true} << windowsAt(8000, 500, 12000, 1000) << commitLimit
            << 0.0 << 8.33 << 8.33 << true << commitLimit;
    }

    void standings() {
        QFETCH(OomGuardSet, guards);
        QFETCH(MemoryStatus, status);
        QFETCH(int, kind);
        QFETCH(double, limit);
        QFETCH(double, now);
        QFETCH(double, distance);
        QFETCH(bool, warning);
        QFETCH(int, warns);

        // measure gives one standing per guard it can measure; nearest picks among them, and with
        // true only among those that warn.
        const auto standings = GuardDistance::measure(guards, status);
        const auto nearest = GuardDistance::nearest(standings);
        // In the "nearest is not the one that warns" row, earlyoom stands 15 points off without
        // warning, while systemd-oomd's pressure at 35 of 60 is past its warning point.
        const auto warned = GuardDistance::nearest(standings, true);

        // -1 stands for no standing, for both the expected kind and the result.
        QCOMPARE(nearest ? int(nearest->kind) : -1, kind);
        QCOMPARE(warned ? int(warned->kind) : -1, warns);
        // With no nearest standing, the limit, figure and distance columns are not checked.
        if (!nearest)
            return;
        QCOMPARE(hundredths(nearest->limit), hundredths(limit));
        QCOMPARE(hundredths(nearest->now), hundredths(now));
        QCOMPARE(hundredths(nearest->distance), hundredths(distance));
        QCOMPARE(nearest->warning, warning);
    }

    // The third OomdLimits value, 45, is expected to come back as the pressure standing's duration
    // in seconds; with no swap, pressure is the nearest.
    void pressureCarriesItsDuration() {
        const auto standings = GuardDistance::measure(linuxGuards({}, OomdLimits{90, 60, 45}),
                                                      linuxAt(1000, 500, 0, 0, 40.0));
        const auto nearest = GuardDistance::nearest(standings);
        QVERIFY(nearest);
        QCOMPARE(nearest->kind, GuardKind::OomdPressure);
        QCOMPARE(nearest->durationSeconds, 45.0);
    }
};

// No application object is needed for these pure calculations.
QTEST_APPLESS_MAIN(TestGuardDistance)
#include "test_guard_distance.moc"
