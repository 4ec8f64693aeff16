/*
 * Tests parseReadBacks, which reads name-value counter lines and returns the bytes read back from
 * swap and from files, given a page size. The rows expect the swap figure from pswpin where that
 * line exists and from workingset_refault_anon otherwise. The file figure always comes from
 * workingset_refault_file, and a missing, garbled, negative or overflowing counter yields no
 * result at all.
 */
#include "ReadBackCounters.h"

#include <QtTest>

#include <optional>

using namespace tavlin;

// Lets the data columns and QFETCH hold an optional ReadBacks, so a row can expect no result.
Q_DECLARE_METATYPE(std::optional<ReadBacks>)

/// The counters of what the kernel read back, from /proc/vmstat and a group's memory.stat.
class TestReadBackCounters : public QObject {
    Q_OBJECT
private slots:
    void counters_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<ReadBacks>>("expected"); // 4 KiB pages
        const qint64 page = 4096;
        // Both swap counters are present, and pswpin wins: swap is 250 pages, 250 * 4096 = 1024000
        // bytes. The anon refault count of 70 is ignored.
        QTest::newRow("vmstat: swap-ins counted by pswpin")
            << QByteArray("nr_free_pages 12345\nworkingset_refault_anon 70\n"
                          "workingset_refault_file 300\nworkingset_activate_anon 3\n"
                          "pswpin 250\npswpout 900\n")
            << std::optional<ReadBacks>({250 * page, 300 * page});
        // There is no pswpin in a group's stat, so swap comes from the anon refaults: 40 * 4096 =
        // 163840 bytes.
        QTest::newRow("memory.stat: the group's refaults")
            << QByteArray("anon 1048576\nfile 2097152\nworkingset_refault_anon 40\n"
                          "workingset_refault_file 12\nworkingset_activate_anon 0\n")
            << std::optional<ReadBacks>({40 * page, 12 * page});
        // A name that only begins like a counter's is another counter.
        QTest::newRow("longer names are others")
            << QByteArray("pswpin_extra 5\nworkingset_refault_anon 7\n"
                          "workingset_refault_file_x 9\nworkingset_refault_file 1\n")
            << std::optional<ReadBacks>({7 * page, 1 * page});
        // Counters that are all zero still give a result, unlike the failure rows below.
        QTest::newRow("nothing read back yet")
            << QByteArray("workingset_refault_anon 0\nworkingset_refault_file 0\npswpin 0\n")
            << std::optional<ReadBacks>(ReadBacks{});
        // Kernels before 5.9 count the refaults together.
        QTest::newRow("an older kernel's single refault counter")
            << QByteArray("workingset_refault 300\npswpin 250\n") << std::optional<ReadBacks>();
        // One bad number fails the whole parse instead of skipping that line.
        QTest::newRow("garbled number")
            << QByteArray("workingset_refault_anon 7x\nworkingset_refault_file 1\n")
            << std::optional<ReadBacks>();
        QTest::newRow("negative") << QByteArray(
                                         "workingset_refault_anon -7\nworkingset_refault_file 1\n")
                                  << std::optional<ReadBacks>();
        // The line parses as a number, but in bytes it would overflow: 9223372036854775807 * 4096
        // does not fit in a 64-bit signed value.
        QTest::newRow("too large for bytes")
            << QByteArray("pswpin 9223372036854775807\nworkingset_refault_file 1\n")
            << std::optional<ReadBacks>();
        // With no text there is no file refault counter, so there is no result.
        QTest::newRow("empty") << QByteArray() << std::optional<ReadBacks>();
    }

    void counters() {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<ReadBacks>, expected);
        // The page size matches the `page` multiplier of the data rows.
        const auto found = parseReadBacks(std::string_view(text.constData(), text.size()), 4096);
        // Presence is checked first, and the fields are read only when a result is expected.
        QCOMPARE(found.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(found->fromSwap, expected->fromSwap);
            QCOMPARE(found->fromFiles, expected->fromFiles);
        }
    }

    // Runs against the live kernel's counters and skips where the split file counter is absent,
    // since there parsing would return nothing, as in the older-kernel row.
    void theMachinesOwnCounters() {
        QFile vmstat(QStringLiteral("/proc/vmstat"));
        if (!vmstat.open(QIODevice::ReadOnly))
            QSKIP("no /proc/vmstat");
        const QByteArray text = vmstat.readAll();
        if (!text.contains("workingset_refault_file"))
            QSKIP("this kernel counts no file refaults of its own");
        // Only success is checked, because the live values change.
        QVERIFY(parseReadBacks(std::string_view(text.constData(), text.size()), 4096));
    }
};

QTEST_GUILESS_MAIN(TestReadBackCounters)
#include "tst_ReadBackCounters.moc"
