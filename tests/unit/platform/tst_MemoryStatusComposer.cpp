/*
 * Tests check tavlin::composeMemoryStatus, which merges the machine's meminfo figures in KiB,
 * optional cgroup figures in bytes and the optional count of mapped bytes into a MemoryStatus
 * record of byte figures and a load percentage. Each row gives those three inputs and five or six
 * expected figures. The free address space depends on the architecture, so compose() derives its
 * expectation from userAddressSpaceBytes() at run time, and it checks the total address space
 * separately against that same call.
 */
#include "MemoryStatusComposer.h"

#include <QtTest>

#include <limits>

using tavlin::CgroupFigures;
using tavlin::MemInfo;
using tavlin::MemoryStatus;

// These types travel through QTest columns, so they must be registered as metatypes.
Q_DECLARE_METATYPE(MemInfo)
Q_DECLARE_METATYPE(std::optional<CgroupFigures>)
Q_DECLARE_METATYPE(std::optional<std::int64_t>)

namespace {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;
constexpr qint64 GiB = 1024 * MiB;
// The largest qint64, used to drive limits and mapped bytes to the point where the composer must
// cut or saturate.
constexpr qint64 kLargest = std::numeric_limits<qint64>::max();

// 16 GiB machine, 5 GiB available, 4 GiB swap of which 3 GiB free.
const MemInfo kMachine{16 * GiB / KiB, 5 * GiB / KiB, 4 * GiB / KiB, 3 * GiB / KiB};

// Builds the cgroup figures in bytes; omitting both swap arguments gives a group without a swap
// account.
std::optional<CgroupFigures> group(qint64 limit, qint64 usage, qint64 inactiveFile,
                                   std::optional<qint64> swapLimit = std::nullopt,
                                   std::optional<qint64> swapUsage = std::nullopt) {
    return CgroupFigures{limit, usage, inactiveFile, swapLimit, swapUsage};
}

// The six figures that do not depend on the architecture, in the record's order.
QList<qint64> figures(const MemoryStatus& status) {
    // dwTotalVirtual is left out because it is compared against userAddressSpaceBytes() on its
    // own.
    return {status.dwMemoryLoad,    status.dwTotalPhys,     status.dwAvailPhys,
            status.dwTotalPageFile, status.dwAvailPageFile, status.dwAvailVirtual};
}

} // namespace

/// The memory report composed from its sources, with no file in between.
class TestMemoryStatusComposer : public QObject {
    Q_OBJECT

private slots:
    void compose_data();
    void compose();
};

void TestMemoryStatusComposer::compose_data() {
    QTest::addColumn<MemInfo>("machine");
    QTest::addColumn<std::optional<CgroupFigures>>("cgroup");
    // An empty optional means the mapped size is unknown.
    QTest::addColumn<std::optional<std::int64_t>>("mapped");
    // load, total, available, total page file, available page file, free address space
    // (the address space less `mapped`; -1 stands for 0 free)
    QTest::addColumn<QList<qint64>>("expected");

    // No cgroup: the machine's own figures apply.
    const std::optional<CgroupFigures> none;
    const std::optional<std::int64_t> oneGiB = 1 * GiB;
    // Load is (16 - 5) / 16 = 68.75 %, rounded to 69; the page file is memory plus swap, so its
    // total is 16 + 4 = 20 GiB and its available part is 5 + 3 = 8 GiB.
    QTest::newRow("machine: 68.75 % in use rounds to 69")
        << kMachine << none << oneGiB << QList<qint64>{69, 16 * GiB, 5 * GiB, 20 * GiB, 8 * GiB};
    // Available is cut from 9 GiB to the 8 GiB total, which gives a load of 0 and, with no swap, a
    // page file of 8 GiB.
    QTest::newRow("machine: available above total is cut to total")
        << MemInfo{8 * GiB / KiB, 9 * GiB / KiB, 0, 0} << none << oneGiB
        << QList<qint64>{0, 8 * GiB, 8 * GiB, 8 * GiB, 8 * GiB};
    // Free swap is cut from 3 GiB to its 1 GiB total: the page file is 8 + 1 = 9 GiB and 2 + 1 = 3
    // GiB is available; the load is (8 - 2) / 8 = 75.
    QTest::newRow("machine: free swap above its total is cut to the total")
        << MemInfo{8 * GiB / KiB, 2 * GiB / KiB, 1 * GiB / KiB, 3 * GiB / KiB} << none << oneGiB
        << QList<qint64>{75, 8 * GiB, 2 * GiB, 9 * GiB, 3 * GiB};
    // 200 * KiB KiB is 200 MiB; (200 - 199) / 200 = 0.5 % rounds half up to 1.
    QTest::newRow("machine: 0.5 % in use rounds up")
        << MemInfo{200 * KiB, 199 * KiB, 0, 0} << none << oneGiB
        << QList<qint64>{1, 200 * MiB, 199 * MiB, 200 * MiB, 199 * MiB};

    // 2 GiB limit, 1100 MiB charged of which 200 MiB inactive file pages: 900 MiB held.
    QTest::newRow("group: limit, usage and swap")
        << kMachine << group(2 * GiB, 1100 * MiB, 200 * MiB, 1 * GiB, 256 * MiB) << oneGiB
        << QList<qint64>{44, 2 * GiB, 1148 * MiB, 3 * GiB, (1148 + 768) * MiB};
    // Without any swap figures, the machine's 4 GiB of swap and 3 GiB free are added instead.
    QTest::newRow("group without a swap account: the machine's swap")
        << kMachine << group(2 * GiB, 1100 * MiB, 200 * MiB) << oneGiB
        << QList<qint64>{44, 2 * GiB, 1148 * MiB, 6 * GiB, (1148 + 3072) * MiB};
    // A swap limit without a swap usage is not enough either; the machine's swap is used.
    QTest::newRow("group with swap limit only: the machine's swap")
        << kMachine << group(2 * GiB, 1100 * MiB, 200 * MiB, 1 * GiB) << oneGiB
        << QList<qint64>{44, 2 * GiB, 1148 * MiB, 6 * GiB, (1148 + 3072) * MiB};
    // The group could still take 7 GiB, but available is cut to the machine's 512 MiB, so the load
    // is (8192 - 512) / 8192 = 93.75 % and shows as 94; the unbounded swap limit is cut to the
    // machine's 4 GiB and free swap to its 3 GiB.
    QTest::newRow("group: no more than the machine has available")
        << MemInfo{16 * GiB / KiB, 512 * MiB / KiB, 4 * GiB / KiB, 3 * GiB / KiB}
        << group(8 * GiB, 1 * GiB, 0, kLargest, 0) << oneGiB
        << QList<qint64>{94, 8 * GiB, 512 * MiB, 12 * GiB, (512 + 3072) * MiB};
    // The 10 GiB swap limit is cut to the machine's 4 GiB for the total, and free swap to the
    // machine's 3 GiB free, so 1 + 3 = 4 GiB is available.
    QTest::newRow("group: swap limit above the machine's swap")
        << kMachine << group(2 * GiB, 1 * GiB, 0, 10 * GiB, 0) << oneGiB
        << QList<qint64>{50, 2 * GiB, 1 * GiB, 6 * GiB, 4 * GiB};
    // Swap usage beyond the limit leaves 0 free, not a negative figure: the total is 2 + 1 and the
    // available part is 1 + 0 GiB.
    QTest::newRow("group: swap usage above its limit leaves none free")
        << kMachine << group(2 * GiB, 1 * GiB, 0, 1 * GiB, 2 * GiB) << oneGiB
        << QList<qint64>{50, 2 * GiB, 1 * GiB, 3 * GiB, 1 * GiB};
    // Inactive file pages above the usage leave 0 held, not a negative figure, so the whole 2 GiB
    // is available and the load is 0.
    QTest::newRow("group: inactive file pages above the usage")
        << kMachine << group(2 * GiB, 100 * MiB, 300 * MiB) << oneGiB
        << QList<qint64>{0, 2 * GiB, 2 * GiB, 6 * GiB, 5 * GiB};
    // Usage past the limit leaves nothing available and a load of 100, still with the machine's
    // swap added.
    QTest::newRow("group: usage above the limit")
        << kMachine << group(1 * GiB, 3 * GiB, 0) << oneGiB
        << QList<qint64>{100, 1 * GiB, 0, 5 * GiB, 3 * GiB};
    // A zero limit gives a load of 100 rather than a division by zero, and only the machine's swap
    // remains in the page file.
    QTest::newRow("group limited to 0 bytes")
        << kMachine << group(0, 0, 0) << oneGiB << QList<qint64>{100, 0, 0, 4 * GiB, 3 * GiB};

    // The trailing -1 marks that the expected free address space is 0.
    QTest::newRow("address space unknown")
        << kMachine << none << std::optional<std::int64_t>()
        << QList<qint64>{69, 16 * GiB, 5 * GiB, 20 * GiB, 8 * GiB, -1};
    // Mapped bytes beyond the address space leave 0 free, not a negative figure.
    QTest::newRow("mapped beyond the address space")
        << kMachine << none << std::optional<std::int64_t>(kLargest)
        << QList<qint64>{69, 16 * GiB, 5 * GiB, 20 * GiB, 8 * GiB, -1};
    // The largest figures the parser takes: memory plus swap does not fit.
    const qint64 maxKiB = kLargest / KiB;
    // maxKiB * KiB still fits in bytes, but memory plus swap does not, so both page-file sums
    // saturate at the largest qint64; the load is 0 because available equals total.
    QTest::newRow("figures beyond any machine saturate")
        << MemInfo{maxKiB, maxKiB, maxKiB, maxKiB} << none << oneGiB
        << QList<qint64>{0, maxKiB * KiB, maxKiB * KiB, kLargest, kLargest};
}

void TestMemoryStatusComposer::compose() {
    QFETCH(MemInfo, machine);
    QFETCH(std::optional<CgroupFigures>, cgroup);
    QFETCH(std::optional<std::int64_t>, mapped);
    QFETCH(QList<qint64>, expected);

    const MemoryStatus status = tavlin::composeMemoryStatus(machine, cgroup, mapped);

    // The address space comes from the code under test, so the expectations follow whichever
    // architecture the test runs on.
    const qint64 space = tavlin::userAddressSpaceBytes();
    QCOMPARE(status.dwTotalVirtual, space);
    // Five figures mean that the free address space is the space less the mapped bytes; a sixth
    // figure is the -1 marker and becomes 0.
    if (expected.size() == 5)
        expected.append(space - *mapped);
    else
        expected.last() = 0;
    QCOMPARE(figures(status), expected);
}

// Creates a QCoreApplication and runs compose once per row.
QTEST_GUILESS_MAIN(TestMemoryStatusComposer)
#include "tst_MemoryStatusComposer.moc"
