#include "CommitMargin.h"
#include "LinuxMemoryBlock.h"
#include "LinuxMemoryServices.h"
#include "MemInfoParser.h"

#include "TestSupport.h"

#include <QtTest>

#include <cstring>
#include <limits>
#include <sys/prctl.h>
#include <unistd.h>

using tavlin::commitFits;
using tavlin::LinuxMemoryBlock;
using tavlin::LinuxMemoryServices;
using tavlin::MemoryBlock;
using tavlin::MemoryStatus;
using tavlin::test::readFile;
using tavlin::test::runUnprivileged;
using tavlin::test::writeFile;

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 GiB = 1024 * MiB;

using tavlin::test::copyTree;

QString tree(const QString& name) {
    return tavlin::test::fixturesDir() + "/platform/" + name;
}

std::unique_ptr<LinuxMemoryServices> servicesOn(const QString& root) {
    return std::make_unique<LinuxMemoryServices>((root + "/proc").toStdString(),
                                                 (root + "/sys").toStdString());
}

qint64 pageSize() {
    return LinuxMemoryServices().allocationGranularity();
}

// Protection of the mapping that holds `address` as /proc/self/maps shows it ("rw-p",
// "---p" …), or an empty text when nothing is mapped there.
QString mappingPermissions(std::uintptr_t address) {
    const QList<QByteArray> lines = tavlin::test::readFile("/proc/self/maps").split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        const QList<QByteArray> range = fields.value(0).split('-');
        if (range.size() != 2)
            continue;
        if (address >= range[0].toULongLong(nullptr, 16) &&
            address < range[1].toULongLong(nullptr, 16))
            return QString::fromLatin1(fields.value(1));
    }
    return {};
}

} // namespace

class TestLinuxMemoryServices : public QObject {
    Q_OBJECT

private slots:
    void statusFromTree_data();
    void statusFromTree();
    void cgroupFileGoneFallsBackToMachine_data();
    void cgroupFileGoneFallsBackToMachine();
    void unreadableMeminfoGivesZeros_data();
    void unreadableMeminfoGivesZeros();
    void figuresBeyondAnyMachineSaturate();
    void commitCheck_data();
    void commitCheck();
    void realBlockLifecycle();
    void oomScoreIsRaisedOnlyWhileABlockIsCommitted_data();
    void oomScoreIsRaisedOnlyWhileABlockIsCommitted();
    void oomScoreOfATree_data();
    void oomScoreOfATree();
    void blockOfPartPagesReachesItsLastByte_data();
    void blockOfPartPagesReachesItsLastByte();
    void sizesThatAreNoBlockAreRefused_data();
    void sizesThatAreNoBlockAreRefused();
};

void TestLinuxMemoryServices::statusFromTree_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<qint64>("load");
    QTest::addColumn<qint64>("totalPhys");
    QTest::addColumn<qint64>("availPhys");
    QTest::addColumn<qint64>("totalPageFile");
    QTest::addColumn<qint64>("availPageFile");

    // 16 GiB machine, 5 GiB available (68.75 % in use), 4 GiB swap of which 3 GiB free.
    QTest::newRow("machine") << "machine" << 69LL << 16 * GiB << 5 * GiB << 20 * GiB << 8 * GiB;
    QTest::newRow("v2 no limit (max)")
        << "cgroup-v2-max" << 69LL << 16 * GiB << 5 * GiB << 20 * GiB << 8 * GiB;
    QTest::newRow("v1 no limit (9223372036854771712)")
        << "cgroup-v1-unlimited" << 69LL << 16 * GiB << 5 * GiB << 20 * GiB << 8 * GiB;
    // Limit 2 GiB, 1100 MiB charged of which 200 MiB inactive file pages: 900 MiB held.
    // Swap limit 1 GiB, 256 MiB of it used.
    QTest::newRow("v2 limit below the machine")
        << "cgroup-v2-limited" << 44LL << 2 * GiB << 1148 * MiB << 3 * GiB << (1148 + 768) * MiB;
    // Leaf 6 GiB with 5 GiB left; its parent 4 GiB with 3300 MiB charged, 1000 MiB inactive:
    // the parent leaves less and binds. No swap account there: the machine's swap.
    QTest::newRow("v2 limit on a parent") << "cgroup-v2-parent-limit" << 56LL << 4 * GiB
                                          << 1796 * MiB << 8 * GiB << (1796 + 3072) * MiB;
    // Limit 8 GiB with 1 GiB charged, but the machine has only 512 MiB available.
    QTest::newRow("v2 limit above what the machine has")
        << "cgroup-v2-host-busy" << 94LL << 8 * GiB << 512 * MiB << 12 * GiB << (512 + 3072) * MiB;
    // Limit 1 GiB, 600 MiB charged, total_inactive_file 100 MiB (the local inactive_file of
    // 50 MiB is not the one). memsw: 1536 MiB for memory and swap, 700 MiB used.
    QTest::newRow("v1 limit below the machine (hybrid system)")
        << "cgroup-v1-limited" << 49LL << 1 * GiB << 524 * MiB << 1536 * MiB << (524 + 412) * MiB;
}

void TestLinuxMemoryServices::statusFromTree() {
    QFETCH(QString, tree);
    QFETCH(qint64, load);
    QFETCH(qint64, totalPhys);
    QFETCH(qint64, availPhys);
    QFETCH(qint64, totalPageFile);
    QFETCH(qint64, availPageFile);

    const MemoryStatus status = servicesOn(::tree(tree))->globalMemoryStatus();

    QCOMPARE(status.dwMemoryLoad, load);
    QCOMPARE(status.dwTotalPhys, totalPhys);
    QCOMPARE(status.dwAvailPhys, availPhys);
    QCOMPARE(status.dwTotalPageFile, totalPageFile);
    QCOMPARE(status.dwAvailPageFile, availPageFile);
    // Every tree's process maps 262144 pages (1 GiB with 4 KiB pages).
    QVERIFY(status.dwTotalVirtual > 262144 * pageSize());
    QCOMPARE(status.dwAvailVirtual, status.dwTotalVirtual - 262144 * pageSize());
}

void TestLinuxMemoryServices::cgroupFileGoneFallsBackToMachine_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("replacement"); // null: the file is deleted

    const QString v2 = "sys/fs/cgroup/tavlin.slice/app.scope/";
    const QString v1 = "sys/fs/cgroup/memory/docker/4f2a/";
    QTest::newRow("v2 memory.max gone") << "cgroup-v2-limited" << v2 + "memory.max" << QByteArray();
    QTest::newRow("v2 memory.current gone")
        << "cgroup-v2-limited" << v2 + "memory.current" << QByteArray();
    QTest::newRow("v2 memory.stat gone")
        << "cgroup-v2-limited" << v2 + "memory.stat" << QByteArray();
    QTest::newRow("v2 memory.current garbled")
        << "cgroup-v2-limited" << v2 + "memory.current" << QByteArray("garbage\n");
    QTest::newRow("v1 memory.limit_in_bytes gone")
        << "cgroup-v1-limited" << v1 + "memory.limit_in_bytes" << QByteArray();
    QTest::newRow("v1 memory.usage_in_bytes gone")
        << "cgroup-v1-limited" << v1 + "memory.usage_in_bytes" << QByteArray();
    QTest::newRow("v1 memory.stat without total_inactive_file")
        << "cgroup-v1-limited" << v1 + "memory.stat" << QByteArray("inactive_file 5\n");
    QTest::newRow("/proc/self/cgroup gone") << "cgroup-v2-limited"
                                            << "proc/self/cgroup" << QByteArray();
}

void TestLinuxMemoryServices::cgroupFileGoneFallsBackToMachine() {
    QFETCH(QString, tree);
    QFETCH(QString, file);
    QFETCH(QByteArray, replacement);

    // All trees share the machine's meminfo and status.
    const MemoryStatus machine = servicesOn(::tree("machine"))->globalMemoryStatus();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyTree(::tree(tree), dir.path()));
    const auto services = servicesOn(dir.path());

    const MemoryStatus inGroup = services->globalMemoryStatus();
    QVERIFY(inGroup.dwTotalPhys < machine.dwTotalPhys);

    const QString path = dir.filePath(file);
    QVERIFY(replacement.isNull() ? QFile::remove(path)
                                 : tavlin::test::writeFile(path, replacement));
    QCOMPARE(services->globalMemoryStatus(), machine);
}

void TestLinuxMemoryServices::unreadableMeminfoGivesZeros_data() {
    QTest::addColumn<QByteArray>("meminfo"); // null: no file
    QTest::addColumn<bool>("folder");        // a folder stands where the file should be

    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("a folder") << QByteArray() << true;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("garbled") << QByteArray("MemTotal: lots kB\nMemAvailable: 1 kB\n") << false;
}

void TestLinuxMemoryServices::unreadableMeminfoGivesZeros() {
    QFETCH(QByteArray, meminfo);
    QFETCH(bool, folder);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyTree(::tree("cgroup-v2-limited"), dir.path()));
    QVERIFY(QFile::remove(dir.filePath("proc/meminfo")));
    if (folder)
        QVERIFY(QDir(dir.path()).mkpath("proc/meminfo"));
    else if (!meminfo.isNull())
        QVERIFY(tavlin::test::writeFile(dir.filePath("proc/meminfo"), meminfo));
    const auto services = servicesOn(dir.path());

    QCOMPARE(services->globalMemoryStatus(), MemoryStatus{});
    // Nothing known is nothing to commit against.
    const std::unique_ptr<MemoryBlock> block = services->reserveBlock(pageSize());
    QVERIFY(block);
    QVERIFY(!block->commit());
}

void TestLinuxMemoryServices::figuresBeyondAnyMachineSaturate() {
    // The largest figures the parser takes, each just below 2^63 bytes: memory plus swap does
    // not fit, and the sums stop at the largest value rather than overflow.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyTree(::tree("machine"), dir.path()));
    QVERIFY(tavlin::test::writeFile(dir.filePath("proc/meminfo"),
                                    "MemTotal: 9007199254740991 kB\n"
                                    "MemAvailable: 9007199254740991 kB\n"
                                    "SwapTotal: 9007199254740991 kB\n"
                                    "SwapFree: 9007199254740991 kB\n"));

    const MemoryStatus status = servicesOn(dir.path())->globalMemoryStatus();

    QCOMPARE(status.dwMemoryLoad, 0LL);
    QCOMPARE(status.dwTotalPhys, 9007199254740991LL * 1024);
    QCOMPARE(status.dwAvailPhys, 9007199254740991LL * 1024);
    QCOMPARE(status.dwTotalPageFile, std::numeric_limits<qint64>::max());
    QCOMPARE(status.dwAvailPageFile, std::numeric_limits<qint64>::max());
}

void TestLinuxMemoryServices::commitCheck_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("fits");

    // 2 GiB machine: 10 % is less than 256 MiB, so 256 MiB stay in reserve. 288 MiB available
    // plus 16 MiB free swap leave exactly 48 MiB.
    QTest::newRow("256 MiB reserve, block that fits") << "commit-reserve-floor" << 48 * MiB << true;
    QTest::newRow("256 MiB reserve, one page more")
        << "commit-reserve-floor" << 48 * MiB + pageSize() << false;
    // 16 GiB machine without swap: 10 % (1717986918 bytes) stay in reserve, which leaves
    // 64 MiB and 410 bytes of the 1743258 KiB available.
    QTest::newRow("10 % reserve, block that fits") << "commit-reserve-tenth" << 64 * MiB << true;
    QTest::newRow("10 % reserve, one page more")
        << "commit-reserve-tenth" << 64 * MiB + pageSize() << false;
}

void TestLinuxMemoryServices::commitCheck() {
    QFETCH(QString, tree);
    QFETCH(qint64, bytes);
    QFETCH(bool, fits);
    const auto services = servicesOn(::tree(tree));

    // A refused commit keeps the reservation, still inaccessible, until the block goes.
    std::uintptr_t base = 0;
    {
        const std::unique_ptr<MemoryBlock> block = services->reserveBlock(bytes);
        QVERIFY(block);
        base = block->address();
        QCOMPARE(block->commit(), fits);
        QCOMPARE(mappingPermissions(base), fits ? QStringLiteral("rw-p") : QStringLiteral("---p"));
        if (fits) {
            block->write(bytes - 1, "z", 1);
            QCOMPARE(*reinterpret_cast<const char*>(base + bytes - 1), 'z');
        }
    }
    QCOMPARE(mappingPermissions(base), QString());
}

void TestLinuxMemoryServices::realBlockLifecycle() {
    LinuxMemoryServices services; // the real /proc and /sys
    const qint64 bytes = 1 * MiB;
    const qint64 page = services.allocationGranularity();
    const MemoryStatus status = services.globalMemoryStatus();
    if (!commitFits(status, bytes))
        QSKIP("this machine has too little memory free to commit 1 MiB safely");

    const std::unique_ptr<MemoryBlock> block = services.reserveBlock(bytes);
    QVERIFY(block);
    const std::uintptr_t base = block->address();
    QCOMPARE(base % static_cast<std::uintptr_t>(page), 0u);
    QCOMPARE(mappingPermissions(base), QStringLiteral("---p"));
    // The block lies inside the address space the report gives, and takes some of it.
    QVERIFY(static_cast<qint64>(base) + bytes <= status.dwTotalVirtual);
    QVERIFY(status.dwAvailVirtual > 0 && status.dwAvailVirtual < status.dwTotalVirtual);

    QVERIFY(block->commit());
    QCOMPARE(mappingPermissions(base + bytes - 1), QStringLiteral("rw-p"));

    // Written page by page, as an optimisation run does.
    QByteArray fill(page, 'a');
    for (qint64 offset = 0; offset < bytes; offset += page)
        block->write(offset, fill.constData(), fill.size());
    const auto* bytesAt = reinterpret_cast<const unsigned char*>(base);
    QCOMPARE(std::count(bytesAt, bytesAt + bytes, 'a'), bytes);

    block->release();
    QCOMPARE(mappingPermissions(base), QString());
    block->release(); // nothing left to give back
    QVERIFY(!block->commit());
}

void TestLinuxMemoryServices::oomScoreIsRaisedOnlyWhileABlockIsCommitted_data() {
    QTest::addColumn<bool>("unprivileged");
    QTest::newRow("as the user who runs the tests") << false;
    // Without privilege a process may lower its score only back to a value it had.
    QTest::newRow("as a user without privilege") << true;
}

void TestLinuxMemoryServices::oomScoreIsRaisedOnlyWhileABlockIsCommitted() {
    QFETCH(bool, unprivileged);
    const QString scoreFile = QStringLiteral("/proc/self/oom_score_adj");
    if (readFile(scoreFile).trimmed() == "1000")
        QSKIP("this test process already has the highest OOM score");
    if (unprivileged && ::geteuid() != 0)
        QSKIP("needs root to run a part of the test as another user");
    // 0: the score went 'start, 1000 while committed, start' ; otherwise the step that failed.
    const auto check = [&] {
        // A process that changed its user is not dumpable, and its /proc files then belong
        // to root; a program started as the user is dumpable.
        if (unprivileged && ::prctl(PR_SET_DUMPABLE, 1) != 0)
            return 5;
        LinuxMemoryServices services; // the real /proc
        const QByteArray start = readFile(scoreFile);
        const std::unique_ptr<MemoryBlock> block = services.reserveBlock(pageSize());
        if (!block || readFile(scoreFile) != start)
            return 1;
        if (!block->commit())
            return 2;
        if (readFile(scoreFile).trimmed() != "1000")
            return 3;
        block->release();
        return readFile(scoreFile) == start ? 0 : 4;
    };
    if (unprivileged)
        QCOMPARE(runUnprivileged(check), std::optional<int>(0));
    else
        QCOMPARE(check(), 0);
}

void TestLinuxMemoryServices::oomScoreOfATree_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("0") << QByteArray("0\n");
    QTest::newRow("a score the user lowered") << QByteArray("-500\n");
}

void TestLinuxMemoryServices::oomScoreOfATree() {
    QFETCH(QByteArray, start);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("proc/self")));
    QVERIFY(writeFile(dir.filePath("proc/meminfo"),
                      "MemTotal: 4194304 kB\nMemAvailable: 3145728 kB\n"
                      "SwapTotal: 0 kB\nSwapFree: 0 kB\n"));
    const QString score = dir.filePath("proc/self/oom_score_adj");
    QVERIFY(writeFile(score, start));
    LinuxMemoryServices services(QFile::encodeName(dir.filePath("proc")).toStdString(),
                                 QFile::encodeName(dir.filePath("sys")).toStdString());
    {
        const std::unique_ptr<MemoryBlock> block = services.reserveBlock(pageSize());
        QVERIFY(block);
        QCOMPARE(readFile(score), start);
        QVERIFY(block->commit());
        QCOMPARE(readFile(score), QByteArray("1000\n"));
    }
    // The block's end releases it, and the score is what it was.
    QCOMPARE(readFile(score), start);
}

void TestLinuxMemoryServices::blockOfPartPagesReachesItsLastByte_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("1 byte") << 1LL;
    QTest::newRow("a page less one byte") << pageSize() - 1;
    QTest::newRow("a page and one byte") << pageSize() + 1;
}

// A size that is no whole number of pages gets the pages that hold all of it.
void TestLinuxMemoryServices::blockOfPartPagesReachesItsLastByte() {
    QFETCH(qint64, bytes);
    const auto services = servicesOn(::tree("commit-reserve-floor"));
    const std::unique_ptr<MemoryBlock> block = services->reserveBlock(bytes);
    QVERIFY(block);
    QVERIFY(block->commit());
    const std::uintptr_t last = block->address() + static_cast<std::uintptr_t>(bytes) - 1;
    // Asked before writing: a byte past the mapping would end the test with a fault.
    QCOMPARE(mappingPermissions(last), QStringLiteral("rw-p"));
    block->write(bytes - 1, "z", 1);
    QCOMPARE(*reinterpret_cast<const char*>(last), 'z');
}

void TestLinuxMemoryServices::sizesThatAreNoBlockAreRefused_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("0 bytes") << 0LL;
    QTest::newRow("a negative size") << -pageSize();
    QTest::newRow("more than the address space") << std::numeric_limits<qint64>::max();
}

void TestLinuxMemoryServices::sizesThatAreNoBlockAreRefused() {
    QFETCH(qint64, bytes);
    QVERIFY(!LinuxMemoryServices().reserveBlock(bytes));
}

QTEST_GUILESS_MAIN(TestLinuxMemoryServices)
#include "tst_LinuxMemoryServices.moc"
