#include "LinuxMemoryServices.h"
#include "RunHarness.h"

#include <QLocale>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

/// The run on the system's own memory services. Sizes are taken from the machine's report at
/// the time of the test, so that the outcome does not depend on how much memory it has.
class TestOptimizeLinux : public QObject {
    Q_OBJECT
private slots:
    void blockBeyondWhatCanBeBackedIsRefused() {
        LinuxMemoryServices system;
        RunHarness h(194, 0, &system);
        // The block's way: where the session offers the kernel's reclaim, the run would
        // otherwise ask the kernel instead.
        Preferences blockOnly;
        blockOnly.kernelReclaim = false;
        h.state.setPreferences(blockOnly);
        h.sampler.RefreshMemStat();
        const MemoryStatus status = h.sampler.status();
        QVERIFY(status.dwTotalPhys > 0);
        // Larger than available memory plus free swap, with a margin for what other programs
        // give back between the sample and the commit: the commit check must refuse it, so
        // that the block is never written and nothing has to make room for it.
        const std::int64_t sizeMB = status.dwAvailPageFile / MB + 4096;
        h.state.setTxtMB(QString::number(sizeMB));
        h.timerGraph.stop();

        h.requests.runTxtMB();
        h.finish();

        QCOMPARE(h.journal, QStringList({"Sample", "Reserve", "Repaint", "Busy", "Commit",
                                         "Release", "Default pointer"}));
        QCOMPARE(h.log.entries().last(), QStringLiteral("L94"));
        QCOMPARE(h.panel.lblCantFree(), QStringLiteral("L94"));
        QVERIFY(h.panel.lblCantFreeVisible());
        QCOMPARE(h.panel.lblBytesToFree(), QLocale().toString(qint64(sizeMB * MB)));
        QVERIFY(h.timerGraph.isActive());
    }
};

QTEST_GUILESS_MAIN(TestOptimizeLinux)
#include "test_optimize_linux.moc"
