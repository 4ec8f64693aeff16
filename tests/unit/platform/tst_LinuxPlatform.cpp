/*
 * Tests LinuxOsInfo's reading of a kernel release string into a major and minor version, and
 * compares its reading of the running kernel with Qt's. It also checks that building the system
 * platform leaves this process's oom_score_adj as it was. A release that does not start with two
 * numbers separated by a dot gives 0.0.
 */
#include "LinuxOsInfo.h"
#include "Platform.h"

#include "TestSupport.h"

#include <QtTest>

using tavlin::LinuxOsInfo;

class TestLinuxPlatform : public QObject {
    Q_OBJECT

private slots:
    void parseKernelRelease_data();
    void parseKernelRelease();
    void runningKernelVersion();
    void systemPlatformLeavesTheOomScoreAlone();
};

void TestLinuxPlatform::parseKernelRelease_data() {
    QTest::addColumn<QByteArray>("release");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");

    // Only the first two numbers count, and whatever follows the minor number is ignored.
    QTest::newRow("Debian") << QByteArray("6.1.0-18-amd64") << 6 << 1;
    QTest::newRow("Ubuntu") << QByteArray("5.15.0-91-generic") << 5 << 15;
    // "6.18.44-fc-v1607" gives 6 and 18, so the minor number reads more than one digit.
    QTest::newRow("two-digit minor, local suffix") << QByteArray("6.18.44-fc-v1607") << 6 << 18;
    QTest::newRow("major and minor only") << QByteArray("4.19") << 4 << 19;
    QTest::newRow("release candidate") << QByteArray("6.9-rc3") << 6 << 9;

    // The failing rows show that the minor number must be digits ("6." and "6.x") and that a
    // leading sign is refused ("-1.2").
    QTest::newRow("empty") << QByteArray() << 0 << 0;
    QTest::newRow("major only") << QByteArray("6") << 0 << 0;
    QTest::newRow("minor missing") << QByteArray("6.") << 0 << 0;
    QTest::newRow("minor not a number") << QByteArray("6.x") << 0 << 0;
    QTest::newRow("not a version") << QByteArray("linux") << 0 << 0;
    QTest::newRow("negative") << QByteArray("-1.2") << 0 << 0;
}

void TestLinuxPlatform::parseKernelRelease() {
    QFETCH(QByteArray, release);
    QFETCH(int, major);
    QFETCH(int, minor);

    const tavlin::OsVersion version =
        LinuxOsInfo::parseKernelRelease(std::string_view(release.constData(), release.size()));

    QCOMPARE(version.major, major);
    QCOMPARE(version.minor, minor);
}

void TestLinuxPlatform::runningKernelVersion() {
    // Qt reads the same uname() release; its version parser is an independent reading.
    const QVersionNumber expected = QVersionNumber::fromString(QSysInfo::kernelVersion());

    const tavlin::OsVersion version = LinuxOsInfo().version();

    // The check on major also catches a parse that fails on both sides, where 0 would equal 0.
    QVERIFY(version.major >= 3);
    QCOMPARE(version.major, expected.majorVersion());
    QCOMPARE(version.minor, expected.minorVersion());
}

void TestLinuxPlatform::systemPlatformLeavesTheOomScoreAlone() {
    // Only a run's block makes Tavlin the kernel's first choice; the watching monitor is not.
    const QString scoreFile = QStringLiteral("/proc/self/oom_score_adj");
    // The score is read before the platform exists, so any write made while building it shows up
    // as a difference.
    const QByteArray before = tavlin::test::readFile(scoreFile);

    const tavlin::Platform platform = tavlin::createSystemPlatform();

    // All four parts must be present; a missing one would make the score check pass for the wrong
    // reason.
    QVERIFY(platform.memory && platform.instance && platform.os && platform.oomKills);
    QCOMPARE(tavlin::test::readFile(scoreFile), before);
}

QTEST_GUILESS_MAIN(TestLinuxPlatform)
#include "tst_LinuxPlatform.moc"
