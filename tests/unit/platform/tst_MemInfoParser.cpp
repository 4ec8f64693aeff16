/*
 * Data-driven Qt tests check that tavlin::parseMemInfo turns meminfo text into a MemInfo of KiB
 * figures or refuses it, and that tavlin::parseStatmSizePages reads the first field of a statm
 * line. Each _data slot adds rows of input text and an expected optional result, and QtTest runs
 * the matching test slot once per row, fetching the columns by name. An empty optional in the
 * expected column means the parser must refuse the text. Fixture rows read files under the
 * platform fixtures directory.
 */
#include "MemInfoParser.h"

#include "TestSupport.h"

#include <QtTest>

using tavlin::MemInfo;

// QTest::addColumn and QFETCH can only carry types registered as metatypes, so both optional types
// need this.
Q_DECLARE_METATYPE(std::optional<MemInfo>)
Q_DECLARE_METATYPE(std::optional<std::int64_t>)

namespace {

// An empty read counts as a missing file and stops the whole run with qFatal, so a deleted fixture
// reports itself instead of failing as a parse mismatch.
QByteArray fixture(const char* relativePath) {
    const QByteArray text =
        tavlin::test::readFile(tavlin::test::fixturesDir() + "/platform/" + relativePath);
    if (text.isEmpty())
        qFatal("fixture %s is missing", relativePath);
    return text;
}

} // namespace

class TestMemInfoParser : public QObject {
    Q_OBJECT

private slots:
    void parseMemInfo_data();
    void parseMemInfo();
    void parseStatmSizePages_data();
    void parseStatmSizePages();
};

void TestMemInfoParser::parseMemInfo_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<MemInfo>>("expected");

    QTest::newRow("machine with swap")
        << fixture("machine/proc/meminfo")
        << std::optional(MemInfo{16777216, 5242880, 4194304, 3145728});
    // Swap lines reading zero give zero swap figures, not a refusal.
    QTest::newRow("machine without swap")
        << fixture("meminfo/no-swap") << std::optional(MemInfo{8388608, 6291456, 0, 0});
    // MemFree 1048576 + Buffers 131072 + Cached 917504.
    QTest::newRow("kernel without MemAvailable")
        << fixture("meminfo/no-memavailable")
        << std::optional(MemInfo{4194304, 2097152, 2097152, 2097152});
    // Swap lines that are absent altogether are taken as zero too.
    QTest::newRow("no swap lines at all") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 400 kB\n")
                                          << std::optional(MemInfo{1000, 400, 0, 0});
    // Without MemAvailable, Buffers and Cached are added to MemFree when present; here both are
    // absent and count as 0, so 300 remains.
    QTest::newRow("fallback without Buffers and Cached")
        << QByteArray("MemTotal: 1000 kB\nMemFree: 300 kB\n")
        << std::optional(MemInfo{1000, 300, 0, 0});

    const std::optional<MemInfo> none;
    QTest::newRow("empty") << QByteArray() << none;
    QTest::newRow("MemTotal missing") << QByteArray("MemFree: 5 kB\nMemAvailable: 5 kB\n") << none;
    QTest::newRow("MemTotal garbled")
        << QByteArray("MemTotal: many kB\nMemAvailable: 5 kB\n") << none;
    // The number must fill its whole token: "12x" is refused, not read as 12.
    QTest::newRow("MemTotal with trailing junk")
        << QByteArray("MemTotal: 12x kB\nMemAvailable: 5 kB\n") << none;
    // A zero total is refused.
    QTest::newRow("MemTotal zero") << QByteArray("MemTotal: 0 kB\nMemAvailable: 0 kB\n") << none;
    // 9007199254740992 KiB is 2^53 KiB, and times 1024 that is 2^63 bytes, one past the largest
    // int64, so the parser refuses it.
    QTest::newRow("MemTotal too large for bytes")
        << QByteArray("MemTotal: 9007199254740992 kB\nMemAvailable: 5 kB\n") << none;
    // Buffers and Cached only add to MemFree; without MemAvailable or MemFree there is no
    // available figure and the text is refused.
    QTest::newRow("neither MemAvailable nor MemFree")
        << QByteArray("MemTotal: 1000 kB\nBuffers: 5 kB\nCached: 5 kB\n") << none;
    // Keys are matched whole, so "MemTotalX" does not count as MemTotal.
    QTest::newRow("only a similar key")
        << QByteArray("MemTotalX: 1000 kB\nMemFree: 5 kB\n") << none;
}

void TestMemInfoParser::parseMemInfo() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<MemInfo>, expected);

    const auto parsed = tavlin::parseMemInfo(std::string_view(text.constData(), text.size()));

    // When the presence differs this comparison fails and returns from the slot, so the field
    // checks below never dereference an empty result.
    QCOMPARE(parsed.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(parsed->memTotalKiB, expected->memTotalKiB);
        QCOMPARE(parsed->memAvailableKiB, expected->memAvailableKiB);
        QCOMPARE(parsed->swapTotalKiB, expected->swapTotalKiB);
        QCOMPARE(parsed->swapFreeKiB, expected->swapFreeKiB);
    }
}

void TestMemInfoParser::parseStatmSizePages_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<std::int64_t>>("expected");

    // The statm fixture's first field, the size in pages, is 262144.
    QTest::newRow("statm of a process")
        << fixture("machine/proc/self/statm") << std::optional<std::int64_t>(262144);
    QTest::newRow("size alone with a line end")
        << QByteArray("77\n") << std::optional<std::int64_t>(77);
    QTest::newRow("size alone at the end") << QByteArray("77") << std::optional<std::int64_t>(77);
    // Kernel threads map nothing.
    QTest::newRow("kernel thread")
        << QByteArray("0 0 0 0 0 0 0\n") << std::optional<std::int64_t>(0);
    // Empty text yields no size.
    QTest::newRow("empty") << QByteArray() << std::optional<std::int64_t>();
    QTest::newRow("garbled size") << QByteArray("12x 5 3 1 0 4 0\n")
                                  << std::optional<std::int64_t>();
    QTest::newRow("negative size")
        << QByteArray("-1 5 3 1 0 4 0\n") << std::optional<std::int64_t>();
    // The size must begin at the first byte; a leading blank is refused.
    QTest::newRow("leading blank") << QByteArray(" 12 5\n") << std::optional<std::int64_t>();
    // A size that overflows 64 bits is refused rather than wrapped.
    QTest::newRow("beyond 64 bits")
        << QByteArray("99999999999999999999 1\n") << std::optional<std::int64_t>();
}

void TestMemInfoParser::parseStatmSizePages() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<std::int64_t>, expected);

    QCOMPARE(tavlin::parseStatmSizePages(std::string_view(text.constData(), text.size())),
             expected);
}

// Creates a QCoreApplication and runs each private slot, once per row of its _data slot.
QTEST_GUILESS_MAIN(TestMemInfoParser)
#include "tst_MemInfoParser.moc"
