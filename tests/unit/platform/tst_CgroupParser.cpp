/*
 * Table-driven Qt tests for three parsers: `parseProcSelfCgroup` finds the memory cgroup in
 * /proc/self/cgroup text, `parseCgroupBytes` reads a single-value byte file, and
 * `parseCgroupStatField` reads one key from a stat file. Each `_data` slot builds rows of input
 * bytes and an expected optional, where an empty optional means the parser must refuse the input.
 * The matching slot fetches the row, passes it to the parser through `view`, and compares the
 * results.
 */
#include "CgroupParser.h"

#include <QtTest>

using tavlin::CgroupLocation;

// QTest columns and QFETCH need these optional types registered as metatypes.
Q_DECLARE_METATYPE(std::optional<CgroupLocation>)
Q_DECLARE_METATYPE(std::optional<std::int64_t>)

namespace {

// Makes a view over the array's bytes without copying them, so it is only valid while `bytes`
// lives; each caller's fetched array outlives the parse call.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), std::size_t(bytes.size())};
}

// These build the expected results from a version and a path; `v1` and `v2` differ only in the
// version they set.
std::optional<CgroupLocation> v1(const char* path) {
    return CgroupLocation{CgroupLocation::Version::V1, path};
}

std::optional<CgroupLocation> v2(const char* path) {
    return CgroupLocation{CgroupLocation::Version::V2, path};
}

} // namespace

class TestCgroupParser : public QObject {
    Q_OBJECT

private slots:
    void parseProcSelfCgroup_data();
    void parseProcSelfCgroup();
    void parseCgroupBytes_data();
    void parseCgroupBytes();
    void parseCgroupStatField_data();
    void parseCgroupStatField();
};

void TestCgroupParser::parseProcSelfCgroup_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<CgroupLocation>>("expected");

    QTest::newRow("unified hierarchy") << QByteArray("0::/user.slice/user-1000.slice/app.scope\n")
                                       << v2("/user.slice/user-1000.slice/app.scope");
    QTest::newRow("unified root") << QByteArray("0::/\n") << v2("/");
    QTest::newRow("version 1 memory line")
        << QByteArray("12:pids:/docker/4f2a\n4:memory:/docker/4f2a\n1:name=systemd:/docker/4f2a\n")
        << v1("/docker/4f2a");
    // Whatever the line order, a version 1 memory line wins over the unified "0::" line.
    QTest::newRow("hybrid: memory stays on version 1")
        << QByteArray("4:memory:/docker/4f2a\n1:name=systemd:/x\n0::/other\n")
        << v1("/docker/4f2a");
    // The unified line may come first; the version 1 memory line still wins.
    QTest::newRow("hybrid: unified line first, memory stays on version 1")
        << QByteArray("0::/other\n4:memory:/docker/4f2a\n1:name=systemd:/x\n")
        << v1("/docker/4f2a");
    // The unified path is used only when no line lists the memory controller.
    QTest::newRow("hybrid without a memory controller")
        << QByteArray("3:cpu,cpuacct:/a\n0::/b\n") << v2("/b");
    // Memory is found inside a comma-separated controller list, but "memory_x" in the next row
    // must not match it.
    QTest::newRow("memory mounted with another controller")
        << QByteArray("5:cpu,memory:/grp\n") << v1("/grp");
    QTest::newRow("similar controller name") << QByteArray("5:memory_x:/grp\n0::/u\n") << v2("/u");
    QTest::newRow("path with a colon") << QByteArray("0::/a:b\n") << v2("/a:b");
    QTest::newRow("no newline at the end") << QByteArray("0::/last") << v2("/last");

    const std::optional<CgroupLocation> none;
    QTest::newRow("empty") << QByteArray() << none;
    QTest::newRow("no memory controller, no unified line") << QByteArray("3:cpu:/a\n") << none;
    QTest::newRow("garbled") << QByteArray("hello\n4:memory\n") << none;
    // A path that does not start with "/" is refused rather than taken as relative.
    QTest::newRow("relative path") << QByteArray("0::grp\n") << none;
}

void TestCgroupParser::parseProcSelfCgroup() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<CgroupLocation>, expected);

    const auto parsed = tavlin::parseProcSelfCgroup(view(text));

    // Comparing presence first makes QCOMPARE fail and return before `parsed` is dereferenced
    // below when only `expected` holds a value.
    QCOMPARE(parsed.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(parsed->version, expected->version);
        QCOMPARE(QByteArray::fromStdString(parsed->path),
                 QByteArray::fromStdString(expected->path));
    }
}

void TestCgroupParser::parseCgroupBytes_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<std::int64_t>>("expected");

    QTest::newRow("byte count") << QByteArray("2147483648\n")
                                << std::optional<std::int64_t>(2147483648);
    QTest::newRow("zero") << QByteArray("0\n") << std::optional<std::int64_t>(0);
    // Only the lowercase word "max" becomes `kCgroupNoLimit`; the "MAX in capitals" row shows the
    // match is case-sensitive.
    QTest::newRow("max means no limit")
        << QByteArray("max\n") << std::optional<std::int64_t>(tavlin::kCgroupNoLimit);
    // This figure fits in int64, so it is returned as a plain number and not mapped to the
    // no-limit value.
    QTest::newRow("version 1 no-limit value")
        << QByteArray("9223372036854771712\n") << std::optional<std::int64_t>(9223372036854771712);
    QTest::newRow("blanks around") << QByteArray(" 42 \n") << std::optional<std::int64_t>(42);

    QTest::newRow("empty") << QByteArray() << std::optional<std::int64_t>();
    QTest::newRow("negative") << QByteArray("-1\n") << std::optional<std::int64_t>();
    QTest::newRow("trailing junk") << QByteArray("12abc\n") << std::optional<std::int64_t>();
    QTest::newRow("two values") << QByteArray("12 13\n") << std::optional<std::int64_t>();
    // Twenty nines exceed the int64 range and must be refused rather than wrapped.
    QTest::newRow("too large") << QByteArray("99999999999999999999\n")
                               << std::optional<std::int64_t>();
    QTest::newRow("MAX in capitals") << QByteArray("MAX\n") << std::optional<std::int64_t>();
}

void TestCgroupParser::parseCgroupBytes() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<std::int64_t>, expected);

    QCOMPARE(tavlin::parseCgroupBytes(view(text)), expected);
}

void TestCgroupParser::parseCgroupStatField_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<std::optional<std::int64_t>>("expected");

    // `v1Stat` holds both "inactive_file" and "total_inactive_file". The rows below therefore
    // check that the key must match a whole line key, not any line that contains it.
    const QByteArray v2Stat(
        "anon 100\nfile 300\ninactive_anon 7\nactive_file 11\ninactive_file 200\n");
    const QByteArray v1Stat("cache 9\ninactive_file 5\ntotal_cache 90\ntotal_inactive_file 50\n");

    QTest::newRow("version 2 inactive_file")
        << v2Stat << QByteArray("inactive_file") << std::optional<std::int64_t>(200);
    QTest::newRow("version 1 total_inactive_file")
        << v1Stat << QByteArray("total_inactive_file") << std::optional<std::int64_t>(50);
    QTest::newRow("version 1 local inactive_file")
        << v1Stat << QByteArray("inactive_file") << std::optional<std::int64_t>(5);
    QTest::newRow("key missing") << QByteArray("anon 100\n") << QByteArray("inactive_file")
                                 << std::optional<std::int64_t>();
    QTest::newRow("value garbled") << QByteArray("inactive_file lots\n")
                                   << QByteArray("inactive_file") << std::optional<std::int64_t>();
    // A key that is only a prefix of a line's key must not match, so "inactive_files 3" yields
    // nothing.
    QTest::newRow("key is only a prefix")
        << QByteArray("inactive_files 3\n") << QByteArray("inactive_file")
        << std::optional<std::int64_t>();
}

void TestCgroupParser::parseCgroupStatField() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, key);
    QFETCH(std::optional<std::int64_t>, expected);

    QCOMPARE(tavlin::parseCgroupStatField(view(text), view(key)), expected);
}

// Runs the tests with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCgroupParser)
#include "tst_CgroupParser.moc"
