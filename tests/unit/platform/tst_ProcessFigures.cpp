/*
 * Tests check two readers of a process's figures: tavlin::parseProcessStatus takes the name, real
 * uid, resident bytes and swap bytes from status text, and tavlin::parseSmapsRollupBytes returns
 * Pss plus SwapPss in bytes from smaps_rollup text. statusText builds a status with chosen Name,
 * Uid and memory lines among lines that must be ignored, and rollup puts chosen lines between an
 * Rss line and a Shared_Clean line that must not be counted. A status without a readable uid is
 * refused as a whole, while unreadable memory figures only leave their own field empty or zero.
 */
#include "ProcessFigures.h"

#include <QtTest>

#include <cstdint>
#include <optional>

// Registered so the optional byte counts can travel through QTest columns.
Q_DECLARE_METATYPE(std::optional<std::int64_t>)

namespace {

constexpr std::int64_t KiB = 1024;

// The lines of a real status, cut to those around the ones read.
QByteArray statusText(const QByteArray& name, const QByteArray& uid, const QByteArray& memory) {
    // The memory lines go between FDSize and Threads; passing an empty string leaves them out, as
    // for a kernel thread.
    return "Name:\t" + name +
           "\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t4242\nPid:\t4242\n"
           "PPid:\t1\nUid:\t" +
           uid + "\nGid:\t1000\t1000\t1000\t1000\nFDSize:\t64\n" + memory +
           "Threads:\t1\nSigQ:\t0/63429\n";
}

// Only VmRSS (81234 kB) and VmSwap (1200 kB) are read; VmPeak, VmSize, VmHWM and RssAnon must not
// be taken in their place.
const QByteArray kMemory = "VmPeak:\t  240000 kB\nVmSize:\t  230000 kB\nVmHWM:\t   90000 kB\n"
                           "VmRSS:\t   81234 kB\nRssAnon:\t   50000 kB\nVmSwap:\t    1200 kB\n"
                           "HugetlbPages:\t       0 kB\n";

QByteArray rollup(const QByteArray& lines) {
    // The Rss line and the Shared_Clean line frame the chosen lines, and neither may be added to
    // the result.
    return "5586dadfa000-7ffd9aecc000 ---p 00000000 00:00 0                  [rollup]\n"
           "Rss:                1708 kB\n" +
           lines + "Shared_Clean:       1552 kB\n";
}

} // namespace

/// The figures of one process: its status and its smaps_rollup.
class TestProcessFigures : public QObject {
    Q_OBJECT

private slots:
    void status_data();
    void status();
    void smapsRollup_data();
    void smapsRollup();
};

void TestProcessFigures::status_data() {
    QTest::addColumn<QByteArray>("text");
    // When false, the remaining columns are not checked.
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<uint>("uid");
    // An empty resident figure means VmRSS was missing or unreadable, while a missing swap figure
    // reads as 0.
    QTest::addColumn<std::optional<std::int64_t>>("resident");
    QTest::addColumn<qint64>("swap");

    const QByteArray uids = "1000\t1000\t1000\t1000";
    QTest::newRow("a user's process")
        << statusText("firefox", uids, kMemory) << true << QByteArray("firefox") << 1000u
        << std::optional<std::int64_t>(81234 * KiB) << qint64(1200 * KiB);
    // The real uid is the first of four: a setuid program run by the user is the user's.
    QTest::newRow("real uid first")
        << statusText("passwd", "1000\t0\t0\t0", kMemory) << true << QByteArray("passwd") << 1000u
        << std::optional<std::int64_t>(81234 * KiB) << qint64(1200 * KiB);
    // A status with no memory lines still parses, with no resident figure and zero swap.
    QTest::newRow("kernel thread: no memory lines")
        << statusText("kworker/0:1", "0\t0\t0\t0", "") << true << QByteArray("kworker/0:1") << 0u
        << std::optional<std::int64_t>() << qint64(0);
    // A missing VmSwap line means 0 swap.
    QTest::newRow("no VmSwap (kernel without swap)")
        << statusText("bash", uids, "VmRSS:\t    4000 kB\n") << true << QByteArray("bash") << 1000u
        << std::optional<std::int64_t>(4000 * KiB) << qint64(0);
    // The name runs to the end of its line, blanks included.
    QTest::newRow("name with blanks")
        << statusText("Web Content", uids, kMemory) << true << QByteArray("Web Content") << 1000u
        << std::optional<std::int64_t>(81234 * KiB) << qint64(1200 * KiB);
    // An unreadable VmRSS empties only the resident figure; VmSwap is still read as 1 kB.
    QTest::newRow("garbled VmRSS counts as none")
        << statusText("x", uids, "VmRSS:\t   lots kB\nVmSwap:\t 1 kB\n") << true << QByteArray("x")
        << 1000u << std::optional<std::int64_t>() << qint64(KiB);
    // Only kB figures are accepted; MB leaves the resident figure empty.
    QTest::newRow("VmRSS in another unit counts as none")
        << statusText("x", uids, "VmRSS:\t 4 MB\n") << true << QByteArray("x") << 1000u
        << std::optional<std::int64_t>() << qint64(0);
    // 9223372036854775807 kB is the largest int64 in KiB, and times 1024 it overflows, so the
    // resident figure is left empty.
    QTest::newRow("a figure past 64 bits counts as none")
        << statusText("x", uids, "VmRSS:\t 9223372036854775807 kB\n") << true << QByteArray("x")
        << 1000u << std::optional<std::int64_t>() << qint64(0);

    // Without a Uid line the whole status is refused.
    QTest::newRow("no Uid line") << QByteArray("Name:\tx\n") + kMemory << false << QByteArray()
                                 << 0u << std::optional<std::int64_t>() << qint64(0);
    QTest::newRow("garbled Uid") << statusText("x", "ada", kMemory) << false << QByteArray() << 0u
                                 << std::optional<std::int64_t>() << qint64(0);
    // A negative uid is refused, not wrapped to an unsigned value.
    QTest::newRow("negative Uid") << statusText("x", "-1\t0\t0\t0", kMemory) << false
                                  << QByteArray() << 0u << std::optional<std::int64_t>()
                                  << qint64(0);
    QTest::newRow("empty") << QByteArray() << false << QByteArray() << 0u
                           << std::optional<std::int64_t>() << qint64(0);
}

void TestProcessFigures::status() {
    QFETCH(QByteArray, text);
    QFETCH(bool, parsed);
    QFETCH(QByteArray, name);
    QFETCH(uint, uid);
    QFETCH(std::optional<std::int64_t>, resident);
    QFETCH(qint64, swap);

    const auto status = tavlin::parseProcessStatus(std::string_view(text.constData(), text.size()));

    QCOMPARE(status.has_value(), parsed);
    // A refused status has no fields to compare.
    if (!status)
        return;
    // The name exposes data() and size() and is compared as a QByteArray.
    QCOMPARE(QByteArray(status->name.data(), qsizetype(status->name.size())), name);
    QCOMPARE(status->realUid, uid);
    QCOMPARE(status->residentBytes, resident);
    QCOMPARE(status->swapBytes, swap);
}

void TestProcessFigures::smapsRollup_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<std::int64_t>>("expected");

    // 204 kB of Pss plus 30 kB of SwapPss is 234 KiB; Pss_Anon and Swap are not added.
    QTest::newRow("Pss and SwapPss")
        << rollup("Pss:                 204 kB\nPss_Anon:            116 kB\n"
                  "Swap:                 50 kB\nSwapPss:               30 kB\n")
        << std::optional<std::int64_t>(234 * KiB);
    // Without SwapPss, Pss alone is the result.
    QTest::newRow("no SwapPss (kernels before 4.15)")
        << rollup("Pss:                 204 kB\n") << std::optional<std::int64_t>(204 * KiB);
    // Pss_Anon, Pss_File … are parts of Pss, not more of it.
    QTest::newRow("the parts of Pss are not added")
        << rollup("Pss_Anon:            116 kB\nPss:                 204 kB\n"
                  "Pss_File:             88 kB\n")
        << std::optional<std::int64_t>(204 * KiB);
    // Without Pss there is no result, even though Swap is present.
    QTest::newRow("no Pss") << rollup("Swap:                 50 kB\n")
                            << std::optional<std::int64_t>();
    // A Pss line without a readable number gives no result.
    QTest::newRow("garbled Pss") << rollup("Pss:                 lots\n")
                                 << std::optional<std::int64_t>();
    // Each figure is 2^53 - 1 KiB, about 2^63 - 1024 bytes, which fits alone, but the sum of about
    // 2^64 bytes does not, so there is no result.
    QTest::newRow("sum past 64 bits")
        << rollup("Pss: 9007199254740991 kB\nSwapPss: 9007199254740991 kB\n")
        << std::optional<std::int64_t>();
    // Empty text gives no result.
    QTest::newRow("empty (a process that ended)") << QByteArray() << std::optional<std::int64_t>();
}

void TestProcessFigures::smapsRollup() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<std::int64_t>, expected);

    // The optional is compared whole, presence and value together.
    QCOMPARE(tavlin::parseSmapsRollupBytes(std::string_view(text.constData(), text.size())),
             expected);
}

// Creates a QCoreApplication and runs each test slot once per row of its _data slot.
QTEST_GUILESS_MAIN(TestProcessFigures)
#include "tst_ProcessFigures.moc"
