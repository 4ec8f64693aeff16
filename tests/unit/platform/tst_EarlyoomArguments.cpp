#include "EarlyoomArguments.h"

#include <QtTest>

using tavlin::EarlyoomLimits;
using tavlin::parseEarlyoomArguments;

namespace {

/// /proc/<pid>/cmdline for arguments written with '|' between them.
std::string cmdline(const char* arguments) {
    std::string text = arguments;
    std::replace(text.begin(), text.end(), '|', '\0');
    return text + '\0';
}

} // namespace

/// earlyoom's SIGTERM limits from its command line, read as its getopt reads them.
class TestEarlyoomArguments : public QObject {
    Q_OBJECT

private slots:
    void limits_data();
    void limits();
    void unterminatedCommandLine();
};

void TestEarlyoomArguments::limits_data() {
    QTest::addColumn<QString>("arguments"); // '|' between arguments
    QTest::addColumn<double>("memoryPercent");
    QTest::addColumn<double>("swapPercent");
    QTest::addColumn<qint64>("memoryKiB"); // -1: none
    QTest::addColumn<qint64>("swapKiB");   // -1: none

    QTest::newRow("defaults") << "/usr/bin/earlyoom" << 10.0 << 10.0 << -1LL << -1LL;
    QTest::newRow("apart, with kill values")
        << "earlyoom|-m|5,2|-s|20,10" << 5.0 << 20.0 << -1LL << -1LL;
    QTest::newRow("joined, decimal") << "earlyoom|-m2.5|-s50" << 2.5 << 50.0 << -1LL << -1LL;
    QTest::newRow("in a cluster of flags")
        << "earlyoom|-dnm|3|-ps15" << 3.0 << 15.0 << -1LL << -1LL;
    QTest::newRow("sizes in KiB beside the percentages")
        << "earlyoom|-M|1048576,524288|-S2097152|-m|4" << 4.0 << 10.0 << 1048576LL << 2097152LL;
    QTest::newRow("the last one wins")
        << "earlyoom|-m|5|-s|1|-m7|-s|2" << 7.0 << 2.0 << -1LL << -1LL;
    QTest::newRow("nothing after --")
        << "earlyoom|-m|5|--|-m|50|-s|50" << 5.0 << 10.0 << -1LL << -1LL;
    // A limit as the value of another option is that option's value, not a limit.
    QTest::newRow("values of other options")
        << "earlyoom|--prefer|-m5|--avoid=-m6|--pref|-s7|-r|-s|60|-N|-m3|--ignore-root-user|-s|30"
        << 10.0 << 30.0 << -1LL << -1LL;
    QTest::newRow("operands and a lone dash")
        << "earlyoom|foo|-|--ignore-root-user|-m|4" << 4.0 << 10.0 << -1LL << -1LL;
    // A value that earlyoom would refuse leaves the one before it standing.
    QTest::newRow("garbage keeps the earlier value")
        << "earlyoom|-m|7|-m|abc|-m|150|-s|-3|-s|5x|-s|,5|-M|lots|-S|-1" << 7.0 << 10.0 << -1LL
        << -1LL;
    QTest::newRow("an option without its value at the end")
        << "earlyoom|-s|20|-m" << 10.0 << 20.0 << -1LL << -1LL;
    QTest::newRow("an empty command line") << "" << 10.0 << 10.0 << -1LL << -1LL;
}

void TestEarlyoomArguments::limits() {
    QFETCH(QString, arguments);
    QFETCH(double, memoryPercent);
    QFETCH(double, swapPercent);
    QFETCH(qint64, memoryKiB);
    QFETCH(qint64, swapKiB);
    const std::string text = arguments.isEmpty() ? std::string() : cmdline(qPrintable(arguments));

    const EarlyoomLimits limits = parseEarlyoomArguments(text);

    QCOMPARE(limits.memoryPercent, memoryPercent);
    QCOMPARE(limits.swapPercent, swapPercent);
    QCOMPARE(limits.memoryKiB.value_or(-1), memoryKiB);
    QCOMPARE(limits.swapKiB.value_or(-1), swapKiB);
}

void TestEarlyoomArguments::unterminatedCommandLine() {
    // A process that rewrote its arguments may leave the last one without its NUL.
    const std::string text = cmdline("earlyoom|-s|25|-m") + "6";
    const EarlyoomLimits limits = parseEarlyoomArguments(text);
    QCOMPARE(limits.memoryPercent, 6.0);
    QCOMPARE(limits.swapPercent, 25.0);
}

QTEST_APPLESS_MAIN(TestEarlyoomArguments)
#include "tst_EarlyoomArguments.moc"
