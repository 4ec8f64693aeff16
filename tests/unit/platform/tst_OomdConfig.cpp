/*
 * Tests check how systemd-oomd settings are read: OomdConfig::apply folds each config text into an
 * OomdLimits in turn, parsePercent and parseSeconds read single values, and files lists the config
 * and drop-in paths under a root in the order they apply. OomdLimits starts from defaults of 90 %
 * swap, 60 % pressure and 30 seconds, as the empty row shows. The file-order test builds a
 * temporary tree with Tree from HolderTrees and removes main files one by one to see which file
 * takes the lead.
 */
#include "OomdConfig.h"

#include "HolderTrees.h"

#include <QtTest>

using tavlin::OomdLimits;
namespace OomdConfig = tavlin::OomdConfig;
using namespace tavlin::test;

/// systemd-oomd's settings from oomd.conf and its drop-ins, read as systemd reads them. The
/// files of a whole system: tst_LinuxOomGuards.
class TestOomdConfig : public QObject {
    Q_OBJECT

private slots:
    void settings_data();
    void settings();
    void percentages_data();
    void percentages();
    void timeSpans_data();
    void timeSpans();
    void filesInSystemdsOrder();
};

void TestOomdConfig::settings_data() {
    QTest::addColumn<QList<QByteArray>>("texts"); // applied one after the other
    QTest::addColumn<double>("swapUsed");
    QTest::addColumn<double>("pressure");
    QTest::addColumn<double>("duration");

    // Commented lines change nothing, so the defaults remain.
    QTest::newRow("Debian's file: all commented out")
        << QList<QByteArray>{"#  See oomd.conf(5) for details.\n[OOM]\n#SwapUsedLimit=90%\n"
                             "#DefaultMemoryPressureLimit=60%\n"
                             "#DefaultMemoryPressureDurationSec=30s\n"}
        << 90.0 << 60.0 << 30.0;
    // Blanks around the key and value, a tab after the equals sign and CR line ends are all
    // ignored; "1min 30s" is 60 + 30 = 90 seconds.
    QTest::newRow("all three, with blanks and CR LF")
        << QList<QByteArray>{"[OOM]\r\n  SwapUsedLimit = 80%\r\nDefaultMemoryPressureLimit=\t50.5%"
                             "\r\nDefaultMemoryPressureDurationSec=1min 30s\r\n"}
        << 80.0 << 50.5 << 90.0;
    // The second text moves the swap limit from 70 to 75, and its empty pressure value returns
    // that setting to the default 60, not to the earlier 40.
    QTest::newRow("a later file overrides, an empty value resets")
        << QList<QByteArray>{"[OOM]\nSwapUsedLimit=70%\nDefaultMemoryPressureLimit=40%\n",
                             "[OOM]\nSwapUsedLimit=75%\nDefaultMemoryPressureLimit=\n"}
        << 75.0 << 60.0 << 30.0;
    // Keys only count inside [OOM]: the [Unit] and [Other] entries are ignored, as are the unknown
    // key SwapUsed and the ';' comment, so only the 20-second duration is applied.
    QTest::newRow("other sections and unknown keys")
        << QList<QByteArray>{"[Unit]\nSwapUsedLimit=10%\n[OOM]\nSwapUsed=20%\n; note\n"
                             "DefaultMemoryPressureDurationSec=20s\n[Other]\n"
                             "DefaultMemoryPressureLimit=5%\n"}
        << 90.0 << 60.0 << 20.0;
    // Every unreadable value is skipped, as is a line without '=', and the 85 % and 40 seconds set
    // by the first text stay in place.
    QTest::newRow("values that cannot be read keep the earlier ones")
        << QList<QByteArray>{"[OOM]\nSwapUsedLimit=85%\nDefaultMemoryPressureDurationSec=40s\n",
                             "[OOM]\nSwapUsedLimit=85\nSwapUsedLimit=101%\nSwapUsedLimit=-5%\n"
                             "DefaultMemoryPressureLimit=much\n"
                             "DefaultMemoryPressureDurationSec=infinity\n"
                             "DefaultMemoryPressureDurationSec=5 fortnights\nnot a line\n"}
        << 85.0 << 60.0 << 40.0;
    // Empty text leaves all three defaults.
    QTest::newRow("nothing") << QList<QByteArray>{""} << 90.0 << 60.0 << 30.0;
}

void TestOomdConfig::settings() {
    QFETCH(QList<QByteArray>, texts);
    QFETCH(double, swapUsed);
    QFETCH(double, pressure);
    QFETCH(double, duration);
    // apply changes the limits in place, so later texts override earlier ones in list order.
    OomdLimits limits;
    for (const QByteArray& text : texts)
        OomdConfig::apply(std::string_view(text.constData(), std::size_t(text.size())), limits);
    QCOMPARE(limits.swapUsedPercent, swapUsed);
    QCOMPARE(limits.pressurePercent, pressure);
    QCOMPARE(limits.pressureDurationSeconds, duration);
}

void TestOomdConfig::percentages_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("percent"); // -1: refused
    QTest::newRow("whole") << QByteArray("90%") << 90.0;
    QTest::newRow("decimal") << QByteArray("92.5%") << 92.5;
    // 925 per mille is 92.5 percent.
    QTest::newRow("per mille") << QByteArray("925\xE2\x80\xB0") << 92.5;
    // 9250 per ten thousand is likewise 92.5 percent.
    QTest::newRow("per ten thousand") << QByteArray("9250\xE2\x80\xB1") << 92.5;
    QTest::newRow("all") << QByteArray("100%") << 100.0;
    QTest::newRow("none") << QByteArray("0%") << 0.0;
    // Values above 100 % are refused.
    QTest::newRow("above all") << QByteArray("100.5%") << -1.0;
    QTest::newRow("no sign") << QByteArray("90") << -1.0;
    QTest::newRow("negative") << QByteArray("-1%") << -1.0;
    // The sign must follow the number directly.
    QTest::newRow("blank before the sign") << QByteArray("90 %") << -1.0;
    QTest::newRow("word") << QByteArray("high%") << -1.0;
}

void TestOomdConfig::percentages() {
    QFETCH(QByteArray, text);
    QFETCH(double, percent);
    // value_or(-1) turns a refusal into the -1 that the rows expect.
    QCOMPARE(OomdConfig::parsePercent(text.toStdString()).value_or(-1), percent);
}

void TestOomdConfig::timeSpans_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("seconds"); // -1: refused
    // A number with no unit is taken as seconds.
    QTest::newRow("bare seconds") << QByteArray("30") << 30.0;
    QTest::newRow("seconds") << QByteArray("30s") << 30.0;
    QTest::newRow("a minute") << QByteArray("1min") << 60.0;
    QTest::newRow("minute and seconds apart") << QByteArray("1min 30s") << 90.0;
    // Units may follow the number without a blank: 120 + 30 = 150.
    QTest::newRow("joined") << QByteArray("2m30sec") << 150.0;
    // 3600 + 120 = 3720 seconds.
    QTest::newRow("long names") << QByteArray("1 hour 2 minutes") << 3720.0;
    // 1500 ms is 1.5 seconds.
    QTest::newRow("milliseconds") << QByteArray("1500ms") << 1.5;
    // 0.5 minutes is 30 seconds.
    QTest::newRow("decimal") << QByteArray("0.5min") << 30.0;
    // infinity is refused rather than read as an unbounded span.
    QTest::newRow("infinity") << QByteArray("infinity") << -1.0;
    QTest::newRow("unknown unit") << QByteArray("5 fortnights") << -1.0;
    // A unit without a number is refused.
    QTest::newRow("unit alone") << QByteArray("min") << -1.0;
    QTest::newRow("empty") << QByteArray("") << -1.0;
}

void TestOomdConfig::timeSpans() {
    QFETCH(QByteArray, text);
    QFETCH(double, seconds);
    QCOMPARE(OomdConfig::parseSeconds(text.toStdString()).value_or(-1), seconds);
}

void TestOomdConfig::filesInSystemdsOrder() {
    // The tree lives under a temporary root, and files() is given that root in place of the real
    // /.
    Tree tree;
    QVERIFY(tree.valid());
    QVERIFY(tree.write(Files{
        {"etc/systemd/oomd.conf", "[OOM]\n"},
        {"usr/lib/systemd/oomd.conf", "[OOM]\n"},
        // A name in /etc hides the same name in /usr/lib; a folder and other names are no
        // drop-ins.
        {"etc/systemd/oomd.conf.d/50-swap.conf", ""},
        {"usr/lib/systemd/oomd.conf.d/50-swap.conf", ""},
        {"usr/lib/systemd/oomd.conf.d/10-vendor.conf", ""},
        {"run/systemd/oomd.conf.d/60-runtime.conf", ""},
        {"usr/local/lib/systemd/oomd.conf.d/55-local.conf", ""},
        {"etc/systemd/oomd.conf.d/README", ""},
        {"etc/systemd/oomd.conf.d/.conf", ""},
        {"etc/systemd/oomd.conf.d/old.conf.bak", ""},
    }));
    const std::string root = tree.root();
    // The main file comes first, then the drop-ins sorted by name across all folders: 50-swap.conf
    // from /etc hides the copy in /usr/lib, the /usr/lib main file is left out while /etc has one,
    // and README, ".conf" and the .bak file are not drop-ins.
    const std::vector<std::string> expected{
        root + "/etc/systemd/oomd.conf",
        root + "/usr/lib/systemd/oomd.conf.d/10-vendor.conf",
        root + "/etc/systemd/oomd.conf.d/50-swap.conf",
        root + "/usr/local/lib/systemd/oomd.conf.d/55-local.conf",
        root + "/run/systemd/oomd.conf.d/60-runtime.conf",
    };
    QCOMPARE(OomdConfig::files(root), expected);

    // Without /etc's file the first of the others is the main one; without any, drop-ins only.
    QVERIFY(QFile::remove(tree.path("etc/systemd/oomd.conf")));
    // With /etc's file gone, /usr/lib's main file takes its place at the front.
    QCOMPARE(OomdConfig::files(root).front(), root + "/usr/lib/systemd/oomd.conf");
    QVERIFY(QFile::remove(tree.path("usr/lib/systemd/oomd.conf")));
    // With no main file at all, the list starts with the first drop-in.
    QCOMPARE(OomdConfig::files(root).front(), root + "/usr/lib/systemd/oomd.conf.d/10-vendor.conf");
}

// Runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TestOomdConfig)
#include "tst_OomdConfig.moc"
