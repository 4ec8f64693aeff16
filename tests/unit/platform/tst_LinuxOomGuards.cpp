/*
 * Tests that LinuxOomGuards finds which out-of-memory guards run by reading /proc and the systemd
 * configuration folders under a temporary root. Each data row is a set of fixture files, and the
 * process helper builds the comm and cmdline of one process. The test writes the files, calls
 * look() once, and then compares the earlyoom and oomd limits field by field before comparing the
 * whole set, so a mismatch names the field that differs. Every expected set has the kernel guard
 * on, and every run must find no commit limit.
 */
#include "LinuxOomGuards.h"

#include "HolderTrees.h"

#include <QtTest>

using tavlin::EarlyoomLimits;
using tavlin::LinuxOomGuards;
using tavlin::OomdLimits;
using tavlin::OomGuardSet;
using namespace tavlin::test;

// Registering OomGuardSet lets it serve as a QTest column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(OomGuardSet)

namespace {

/// A process `comm` with the command line `arguments` ('|' between them, none: no cmdline).
Files process(const QString& pid, const QByteArray& comm, const QByteArray& arguments = {}) {
    // comm ends in a newline, the way the kernel writes it.
    Files files{{"proc/" + pid + "/comm", comm + "\n"}};
    // With no arguments, no cmdline file is written, as for the kernel thread at pid 2.
    if (!arguments.isEmpty()) {
        QByteArray cmdline = arguments;
        // Each '|' becomes NUL, and a NUL is added at the end, so "-bash" is written as "-bash\0".
        cmdline.replace('|', '\0');
        files.insert("proc/" + pid + "/cmdline", cmdline + '\0');
    }
    return files;
}

// Init, a shell, a kernel thread and a browser: none of them is a guard, so this tree alone yields
// only the kernel.
const Files kDesktop = process("1", "systemd", "/sbin/init|splash") +
                       process("812", "bash", "-bash") + process("2", "kthreadd") +
                       process("4242", "firefox-esr", "/usr/bin/firefox-esr");

// kernel is always true here, because every row expects the kernel's own killer.
OomGuardSet guards(std::optional<EarlyoomLimits> earlyoom, std::optional<OomdLimits> oomd) {
    OomGuardSet set;
    set.earlyoom = earlyoom;
    set.oomd = oomd;
    set.kernel = true;
    return set;
}

} // namespace

/// Which out-of-memory guards run on a Linux system and where they act, over fixture trees of
/// /proc and the configuration folders. The reading of a command line: tst_EarlyoomArguments;
/// of oomd.conf: tst_OomdConfig.
class TestLinuxOomGuards : public QObject {
    Q_OBJECT

private slots:
    void guardsOfASystem_data();
    void guardsOfASystem();
};

void TestLinuxOomGuards::guardsOfASystem_data() {
    QTest::addColumn<Files>("files");
    QTest::addColumn<OomGuardSet>("expected");

    // none is typed as std::nullopt_t so that it converts to either optional parameter of
    // guards().
    const std::nullopt_t none = std::nullopt;
    QTest::newRow("no guard but the kernel") << kDesktop << guards(none, none);
    // A configuration without the daemon counts for nothing.
    QTest::newRow("oomd.conf without systemd-oomd")
        << kDesktop + Files{{"etc/systemd/oomd.conf", "[OOM]\nSwapUsedLimit=50%\n"}}
        << guards(none, none);
    QTest::newRow("earlyoom with its defaults")
        << kDesktop + process("640", "earlyoom", "/usr/bin/earlyoom")
        << guards(EarlyoomLimits{}, none);
    // Traced: -m 5 sets the memory percent to 5, and -S 1048576 sets the swap KiB. -r 3600 leaves
    // the limits alone, and the swap percent and memory KiB keep the values earlyoom starts from.
    QTest::newRow("earlyoom with limits and sizes")
        << kDesktop + process("640", "earlyoom", "/usr/bin/earlyoom|-r|3600|-m|5|-S|1048576")
        << guards(EarlyoomLimits{5, 10, std::nullopt, 1048576}, none);
    // A process that ended between its comm and its cmdline: earlyoom's defaults.
    QTest::newRow("earlyoom without a command line")
        << kDesktop + process("640", "earlyoom") << guards(EarlyoomLimits{}, none);
    // Another program's arguments that name earlyoom do not make it earlyoom.
    QTest::newRow("a program that only names earlyoom")
        << kDesktop + process("900", "less", "less|/usr/share/doc/earlyoom/README.md")
        << guards(none, none);
    QTest::newRow("systemd-oomd with its defaults")
        << kDesktop + process("700", "systemd-oomd", "/usr/lib/systemd/systemd-oomd")
        << guards(none, OomdLimits{});
    // Expected {95, 40, 20}: the drop-ins override oomd.conf's 85 % swap and 50 % pressure.
    // 10-vendor sets a swap limit of 95 and a duration of 20 s, and 20-session sets the pressure
    // to 40. etc's 30-mask.conf hides usr/lib's file of the same name, so its 10 % never applies.
    QTest::newRow("systemd-oomd with drop-ins overriding")
        << kDesktop + process("700", "systemd-oomd", "/usr/lib/systemd/systemd-oomd") +
               Files{{"etc/systemd/oomd.conf",
                      "[OOM]\nSwapUsedLimit=85%\nDefaultMemoryPressureLimit=50%\n"},
                     {"usr/lib/systemd/oomd.conf.d/10-vendor.conf",
                      "[OOM]\nDefaultMemoryPressureDurationSec=20s\nSwapUsedLimit=95%\n"},
                     {"run/systemd/oomd.conf.d/20-session.conf",
                      "[OOM]\nDefaultMemoryPressureLimit=40%\n"},
                     // Masked: a link to /dev/null is read as empty.
                     {"etc/systemd/oomd.conf.d/30-mask.conf", kLinkTo + "/dev/null"},
                     {"usr/lib/systemd/oomd.conf.d/30-mask.conf",
                      "[OOM]\nDefaultMemoryPressureLimit=10%\n"}}
        << guards(none, OomdLimits{95, 40, 20});
    // The earlyoom files come before kDesktop to show that their order does not matter. A bare
    // "earlyoom" as argv[0] is still recognized, and -s 100 sets only the swap percent.
    QTest::newRow("earlyoom and systemd-oomd")
        << process("640", "earlyoom", "earlyoom|-s|100") + kDesktop +
               process("700", "systemd-oomd", "/usr/lib/systemd/systemd-oomd")
        << guards(EarlyoomLimits{10, 100, std::nullopt, std::nullopt}, OomdLimits{});
    // With no /proc at all, no process is found, so the configuration file alone adds nothing.
    QTest::newRow("no /proc") << Files{{"etc/systemd/oomd.conf", "[OOM]\n"}} << guards(none, none);
}

void TestLinuxOomGuards::guardsOfASystem() {
    QFETCH(Files, files);
    QFETCH(OomGuardSet, expected);
    Tree tree;
    // A fixture that fails to write would make every comparison meaningless, so the test stops
    // here.
    QVERIFY(tree.valid() && tree.write(files));
    // Given the tree's root, the guards read the fixture files instead of the real system's.
    LinuxOomGuards oomGuards(tree.root());

    const OomGuardSet found = oomGuards.look();

    // Presence is compared first, so the dereferences below only run when both sets hold a value.
    QCOMPARE(found.earlyoom.has_value(), expected.earlyoom.has_value());
    if (found.earlyoom) {
        QCOMPARE(found.earlyoom->memoryPercent, expected.earlyoom->memoryPercent);
        QCOMPARE(found.earlyoom->swapPercent, expected.earlyoom->swapPercent);
        QCOMPARE(found.earlyoom->memoryKiB, expected.earlyoom->memoryKiB);
        QCOMPARE(found.earlyoom->swapKiB, expected.earlyoom->swapKiB);
    }
    QCOMPARE(found.oomd.has_value(), expected.oomd.has_value());
    if (found.oomd) {
        QCOMPARE(found.oomd->swapUsedPercent, expected.oomd->swapUsedPercent);
        QCOMPARE(found.oomd->pressurePercent, expected.oomd->pressurePercent);
        QCOMPARE(found.oomd->pressureDurationSeconds, expected.oomd->pressureDurationSeconds);
    }
    QVERIFY(found.kernel);
    // No row sets a commit limit, so the last comparison can only differ in fields already
    // checked.
    QVERIFY(!found.commitLimit);
    // Nothing else differs: the checks above name what does.
    QVERIFY(found == expected);
}

QTEST_APPLESS_MAIN(TestLinuxOomGuards)
#include "tst_LinuxOomGuards.moc"
