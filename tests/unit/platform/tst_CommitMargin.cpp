// The commit margin that both systems check a run's block against.
#include "CommitMargin.h"

#include <QTest>

#include <limits>

using namespace tavlin;

namespace {
constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 GiB = 1024 * MiB;
constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
} // namespace

class TestCommitMargin : public QObject {
    Q_OBJECT
private slots:
    void commitFits_data() {
        QTest::addColumn<qint64>("ram");
        QTest::addColumn<qint64>("swap");          // swap total (page file beyond the memory)
        QTest::addColumn<qint64>("availPageFile"); // available memory plus free swap
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("fits");

        // Below 2.5 GiB of memory and 1.7 GiB of swap the reserve is 256 MiB.
        QTest::newRow("small machine: 256 MiB kept")
            << 1 * GiB << 1 * GiB << 2 * GiB << 2 * GiB - 256 * MiB << true;
        QTest::newRow("small machine: one byte past")
            << 1 * GiB << 1 * GiB << 2 * GiB << 2 * GiB - 256 * MiB + 1 << false;
        QTest::newRow("10 % of memory equals 256 MiB")
            << 2560 * MiB << 0LL << 1 * GiB << 768 * MiB << true;
        QTest::newRow("10 % of memory equals 256 MiB, one byte past")
            << 2560 * MiB << 0LL << 1 * GiB << 768 * MiB + 1 << false;
        QTest::newRow("swapless 32 GiB machine: 10 % kept")
            << 32 * GiB << 0LL << 8 * GiB << 8 * GiB - 32 * GiB / 10 << true;
        QTest::newRow("swapless 32 GiB machine: one byte past")
            << 32 * GiB << 0LL << 8 * GiB << 8 * GiB - 32 * GiB / 10 + 1 << false;
        // 4 GiB of memory and 8 GiB of swap: 15 % of the swap (1.2 GiB) is more than 10 % of
        // the memory (410 MiB), so a run ends with at least 15 % of the swap free.
        const qint64 swapShare = 8 * GiB / 100 * 15;
        QTest::newRow("4 GiB with 8 GiB swap: 15 % of the swap kept")
            << 4 * GiB << 8 * GiB << 9 * GiB << 9 * GiB - swapShare << true;
        QTest::newRow("4 GiB with 8 GiB swap: one byte past")
            << 4 * GiB << 8 * GiB << 9 * GiB << 9 * GiB - swapShare + 1 << false;
        QTest::newRow("4 GiB with 8 GiB swap: 10 % of the memory is not enough")
            << 4 * GiB << 8 * GiB << 9 * GiB << 9 * GiB - 4 * GiB / 10 << false;
        QTest::newRow("16 GiB with 2 GiB swap: 10 % of the memory rules")
            << 16 * GiB << 2 * GiB << 6 * GiB << 6 * GiB - 16 * GiB / 10 << true;
        QTest::newRow("available commit below the reserve")
            << 8 * GiB << 0LL << 512 * MiB << 1LL << false;
        QTest::newRow("available commit equal to the reserve")
            << 1 * GiB << 0LL << 256 * MiB << 1LL << false;
        QTest::newRow("empty block") << 8 * GiB << 0LL << 8 * GiB << 0LL << false;
        QTest::newRow("negative size") << 8 * GiB << 0LL << 8 * GiB << -1LL << false;
        QTest::newRow("failed report (all zero)") << 0LL << 0LL << 0LL << 1LL << false;
        QTest::newRow("largest figures")
            << 8 * GiB << kLargest - 8 * GiB << kLargest << kLargest << false;
    }

    void commitFits() {
        QFETCH(qint64, ram);
        QFETCH(qint64, swap);
        QFETCH(qint64, availPageFile);
        QFETCH(qint64, bytes);
        QFETCH(bool, fits);
        MemoryStatus status;
        status.dwTotalPhys = ram;
        status.dwTotalPageFile = ram + swap;
        status.dwAvailPageFile = availPageFile;
        QCOMPARE(tavlin::commitFits(status, bytes), fits);
    }
};

QTEST_GUILESS_MAIN(TestCommitMargin)
#include "tst_CommitMargin.moc"
