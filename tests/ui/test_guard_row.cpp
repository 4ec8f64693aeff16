// The nearest out-of-memory guard in the memory details, beside the largest holders.

#include "AppFixture.h"
#include "LayoutCheck.h"
#include "LocaleScope.h"
#include "MainWindowFixture.h"

#include <QLabel>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

// Registering the type lets the data table's column and QFETCH carry an OomGuardSet through
// QVariant.
Q_DECLARE_METATYPE(OomGuardSet)

namespace {

constexpr std::int64_t MiB = 1 << 20;

/// Memory and swap totals and what is left of them, in MiB.
MemoryStatus linuxAt(std::int64_t memory, std::int64_t available, std::int64_t swap,
                     std::int64_t swapFree) {
    MemoryStatus s;
    // Integer division truncates: with 1,000 MiB and 175 available, 100 * 175 / 1000 gives 17, so
    // the load is 83.
    s.dwMemoryLoad = 100 - 100 * available / memory;
    s.dwTotalPhys = memory * MiB;
    s.dwAvailPhys = available * MiB;
    // The page file totals add swap to memory: 1,000 + 1,000 gives 2,000 MiB in all, 175 + 120
    // gives 295 MiB free.
    s.dwTotalPageFile = (memory + swap) * MiB;
    s.dwAvailPageFile = (available + swapFree) * MiB;
    // The virtual totals do not depend on the arguments: 2^47 bytes, of which half is free.
    s.dwTotalVirtual = 1LL << 47;
    s.dwAvailVirtual = 1LL << 46;
    return s;
}

// The kernel is always marked present; each requested user-space guard gets its default limits.
OomGuardSet guardSet(bool earlyoom, bool oomd) {
    OomGuardSet set;
    set.kernel = true;
    if (earlyoom)
        set.earlyoom = EarlyoomLimits{};
    if (oomd)
        set.oomd = OomdLimits{};
    return set;
}

} // namespace

class TestGuardRow : public QObject {
    Q_OBJECT
private slots:
    void nearestGuardInTheDetails_data() {
        QTest::addColumn<OomGuardSet>("guards");
        QTest::addColumn<QString>("value");
        // 1,000 MiB of memory with 175 free, 1,000 of swap with 120 free: earlyoom's memory
        // minimum is 7.5 points away, the swap's 2; oomd's swap limit (88 % used) 2.
        QTest::newRow("earlyoom") << guardSet(true, false) << "earlyoom, 7 points away";
        QTest::newRow("systemd-oomd") << guardSet(false, true) << "systemd-oomd, 2 points away";
        QTest::newRow("the kernel") << guardSet(false, false) << "the kernel, 14 points away";
        // An empty set marks no guard at all, not even the kernel.
        QTest::newRow("none") << OomGuardSet{} << "none found";
    }

    void nearestGuardInTheDetails() {
        QFETCH(OomGuardSet, guards);
        QFETCH(QString, value);
        const LocaleScope english{QLocale(QLocale::English, QLocale::UnitedStates)};
        AppInFolder a;
        QVERIFY(writeFile(a.dir.filePath(QStringLiteral("LANGUAGE.DRV")),
                          readFile(shippedLanguageFile(QStringLiteral("English")))));
        // The fakes are set before startup so that the first sample the main window takes already
        // sees these guards and this memory.
        a.fake.guards->setGuards(guards);
        a.fake.memory->setStatus(linuxAt(1000, 175, 1000, 120));
        a.app->startup().ensureMainLoaded();
        a.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&a.main()));

        auto* caption = a.main().findChild<QLabel*>(QStringLiteral("lblGuard"));
        auto* shown = a.main().findChild<QLabel*>(QStringLiteral("lblGuardValue"));
        QVERIFY(caption && shown);
        QVERIFY(caption->isVisible() && shown->isVisible());
        QCOMPARE(caption->text(), QStringLiteral("Out-of-memory guard:"));
        QCOMPARE(shown->text(), value);
        // The guard row must fit the main window's layout rules with the longest expected text in
        // place.
        const QStringList problems = layoutProblems(&a.main(), mainWindowRules());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

        // The row follows the samples: memory freed moves the guard away.
        if (guards.earlyoom) {
            // Half the memory and 900 MiB of swap free gives a load of 50.
            a.fake.memory->setStatus(linuxAt(1000, 500, 1000, 900));
            // The label changes only when a new sample is taken, so the refresh must come before
            // the comparison.
            a.app->sampler().RefreshMemStat();
            QCOMPARE(shown->text(), QStringLiteral("earlyoom, 80 points away"));
        }
    }
};

QTEST_MAIN(TestGuardRow)
#include "test_guard_row.moc"
