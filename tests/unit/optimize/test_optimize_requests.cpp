/*
 * Exercises the requests that start an optimise run: the emergency request, the Go button, a pick
 * from the size list and the tray's quick sizes, all through a RunHarness holding a fake engine,
 * the panel, the state, the log, the window and the graph timer. Each test first takes a sample
 * (usage percent, available bytes, optionally total bytes), since the sizes that requests compute
 * are added to the available figure. It then calls a request and finish() before checking. The
 * onCall hook lets a test look at the timer, window or state at a chosen engine call, while the
 * run is still going.
 */
#include "LocaleScope.h"
#include "RunHarness.h"

#include <QLocale>
#include <QTest>

#include <limits>

using namespace tavlin;
using namespace tavlin::test;

class TestOptimizeRequests : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a total in MB and the list that must replace any earlier entries. The entries
    // are the powers of two from 8 upward that lie strictly below the total: 128 gives 8 to 64
    // because 128 is not below itself, while 511 still takes 256 but not 512.
    void sizeList_data() {
        QTest::addColumn<qint64>("totalMB");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("16") << qint64(16) << QStringList{"8"};
        QTest::newRow("128") << qint64(128) << QStringList{"8", "16", "32", "64"};
        QTest::newRow("511") << qint64(511) << QStringList{"8", "16", "32", "64", "128", "256"};
        QTest::newRow("512") << qint64(512) << QStringList{"8", "16", "32", "64", "128", "256"};
        QTest::newRow("1024") << qint64(1024)
                              << QStringList{"8", "16", "32", "64", "128", "256", "512"};
        QTest::newRow("2048") << qint64(2048)
                              << QStringList{"8", "16", "32", "64", "128", "256", "512", "1024"};
        // A total needing more than 16 bits must still give every power of two up to 32768.
        QTest::newRow("65536, past 16 bits")
            << qint64(65536) << QStringList{"8",    "16",   "32",   "64",   "128",   "256",  "512",
                                            "1024", "2048", "4096", "8192", "16384", "32768"};
    }
    void sizeList() {
        QFETCH(qint64, totalMB);
        QFETCH(QStringList, entries);
        RunHarness h;
        // The stale entry must be gone afterwards, so Set_ComboMemory replaces the list rather
        // than appending to it, and it leaves no entry selected (index -1).
        h.panel.setCombo1(QStringList{"stale"});
        h.sample(57, 100 * MB, totalMB * MB);
        h.requests.Set_ComboMemory();
        QCOMPARE(h.panel.Combo1(), entries);
        QCOMPARE(h.panel.Combo1Index(), -1);
    }

    void sizeListBeforeAnySample() {
        // Row 1 holds no number yet: the list still offers its first size.
        RunHarness h;
        h.requests.Set_ComboMemory();
        QCOMPARE(h.panel.Combo1(), QStringList{"8"});
    }

    // Rows give a locale, the available bytes and the whole MB expected. The first row is a tie at
    // 300 and a half, which rounds to the even 300; one byte more breaks the tie upward to 301,
    // and 301 and a half rounds to the even 302.
    void availableMB_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("availBytes");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("300.5 MB to even 300") << "en_US" << qint64(315097088) << qint64(300);
        QTest::newRow("301.5 MB to even 302") << "en_US" << qint64(316145664) << qint64(302);
        QTest::newRow("just above a half") << "en_US" << qint64(315097089) << qint64(301);
        // The same bytes under a German locale give the same 302, so the figure does not depend on
        // the locale's separators.
        QTest::newRow("dot separators") << "de_DE" << qint64(316145664) << qint64(302);
        // A byte count beyond 32 bits must come through whole.
        QTest::newRow("64-bit figure") << "en_US" << 20000 * MB << qint64(20000);
    }
    void availableMB() {
        QFETCH(QString, locale);
        QFETCH(qint64, availBytes);
        QFETCH(qint64, expected);
        // The row's locale is held for as long as the scope lives, so availableMB is read under
        // it.
        const LocaleScope scope{QLocale(locale)};
        RunHarness h;
        h.sample(57, availBytes);
        QCOMPARE(h.requests.availableMB(), std::optional<std::int64_t>(expected));
    }

    // Before any sample both figures are empty optionals, not zero.
    void noFiguresBeforeTheFirstSample() {
        RunHarness h;
        QVERIFY(!h.requests.availableMB());
        QVERIFY(!h.requests.totalMB());
    }

    // wholeMB rounds to the nearest MB with ties to even, for negatives too: minus half an MB goes
    // to 0, one byte further goes to -1. For the largest qint64 the expected max / MB + 1 shows it
    // rounds up without overflowing.
    void wholeMB_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("mb");
        QTest::newRow("exact") << 300 * MB << qint64(300);
        QTest::newRow("half to even, down") << 300 * MB + MB / 2 << qint64(300);
        QTest::newRow("half to even, up") << 301 * MB + MB / 2 << qint64(302);
        QTest::newRow("below a half") << 300 * MB + MB / 2 - 1 << qint64(300);
        QTest::newRow("zero") << qint64(0) << qint64(0);
        QTest::newRow("negative half to even") << -(MB / 2) << qint64(0);
        QTest::newRow("negative above a half") << -(MB / 2) - 1 << qint64(-1);
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << std::numeric_limits<qint64>::max() / MB + 1;
    }
    void wholeMB() {
        QFETCH(qint64, bytes);
        QFETCH(qint64, mb);
        QCOMPARE(OptimizeRequests::wholeMB(bytes), mb);
    }

    // With 100 MB available and Text1 left as it starts, the block comes to 356 MB, so the
    // starting Text1 adds 256 MB. The graph timer is stopped by the time Reserve is called and
    // runs again afterwards; the log ends with the 57 % line and then the freed line.
    void emergencyRequestRuns() {
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 100 * MB);
        bool graphRanDuringRun = true;
        h.memory.onCall = [&](const QString& call) {
            if (call == QLatin1String("Reserve"))
                graphRanDuringRun = h.timerGraph.isActive();
        };

        QVERIFY(h.requests.FreeMemory());
        h.finish();

        QCOMPARE(h.state.txtMB(), QStringLiteral("356"));
        QVERIFY(!graphRanDuringRun);
        QCOMPARE(h.fake.memoryCalls().front().size, 356 * MB);
        QCOMPARE(h.log.entries().at(h.log.entries().size() - 2), QStringLiteral("L61 57 %"));
        QVERIFY(h.log.entries().last().startsWith(QLatin1String("L196 ")));
        QVERIFY(h.timerGraph.isActive());
    }

    // These are two ways to have no size: Text1 emptied after a sample, or no sample at all, so
    // there is no available figure to add to. FreeMemory then returns false and changes nothing:
    // txtMB keeps its starting "1", nothing is logged, the engine gets no call and the graph timer
    // keeps running.
    void emergencyRequestWithoutSize_data() {
        QTest::addColumn<bool>("emptyText1");
        QTest::addColumn<bool>("sampled");
        QTest::newRow("Text1 empty") << true << true;
        QTest::newRow("row 2 before the first sample") << false << false;
    }
    void emergencyRequestWithoutSize() {
        QFETCH(bool, emptyText1);
        QFETCH(bool, sampled);
        RunHarness h;
        if (sampled)
            h.sample(57, 100 * MB);
        if (emptyText1)
            h.state.setText1(std::nullopt);

        QVERIFY(!h.requests.FreeMemory());
        h.finish();

        QCOMPARE(h.state.txtMB(), QStringLiteral("1"));
        QVERIFY(h.log.entries().isEmpty());
        QVERIFY(h.fake.memoryCalls().empty());
        QVERIFY(h.timerGraph.isActive());
    }

    // txtMB is the 100 MB available plus Text1, so 0 gives 100 and -256 gives -156. Either way the
    // run ends with its log entry and leaves no block live.
    void emergencyRequestAddsText1_data() {
        QTest::addColumn<int>("text1");
        QTest::addColumn<QString>("txtMB");
        QTest::addColumn<QString>("lastEntry");
        // A block of exactly the available memory frees nothing.
        QTest::newRow("nothing added") << 0 << "100"
                                       << "L91";
        // Less than what is free (only a file edited by hand holds a negative size).
        QTest::newRow("negative") << -256 << "-156"
                                  << "L90";
    }
    void emergencyRequestAddsText1() {
        QFETCH(int, text1);
        QFETCH(QString, txtMB);
        QFETCH(QString, lastEntry);
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 100 * MB);
        h.state.setText1(text1);

        QVERIFY(h.requests.FreeMemory());
        h.finish();

        QCOMPARE(h.state.txtMB(), txtMB);
        QCOMPARE(h.log.entries().last(), lastEntry);
        QVERIFY(h.timerGraph.isActive());
        QVERIFY(h.fake.liveBlocks().empty());
    }

    // A FreeMemory called from within a running Go run, at Commit, is turned down: it returns
    // false, txtMB keeps the Go run's 200, and reserve is called only once.
    void emergencyRequestDroppedDuringRun() {
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 100 * MB);
        h.state.setTxtMB(QStringLiteral("200"));
        bool nested = true;
        h.memory.onCall = [&](const QString& call) {
            if (call == QLatin1String("Commit"))
                nested = h.requests.FreeMemory();
        };
        h.requests.cbFree_Click();
        h.finish();
        QVERIFY(!nested);
        QCOMPARE(h.state.txtMB(), QStringLiteral("200"));
        QCOMPARE(h.callsOf("reserve"), 1);
    }

    // Go takes txtMB exactly as typed, 128 MB, with nothing added to it, and stops the graph timer
    // for the run.
    void goButton() {
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 100 * MB);
        h.state.setTxtMB(QStringLiteral("128"));
        bool graphRanDuringRun = true;
        h.memory.onCall = [&](const QString& call) {
            if (call == QLatin1String("Reserve"))
                graphRanDuringRun = h.timerGraph.isActive();
        };
        h.requests.cbFree_Click();
        h.finish();
        QVERIFY(!graphRanDuringRun);
        QCOMPARE(h.state.txtMB(), QStringLiteral("128"));
        QCOMPARE(h.fake.memoryCalls().front().size, 128 * MB);
        QVERIFY(h.timerGraph.isActive());
    }

    // txtMB is still its starting 1 MB, which is not above the 100 MB available, so the run is
    // refused with L91; the graph timer still runs afterwards.
    void goButtonRefusedGraphMovesOn() {
        RunHarness h;
        h.sample(57, 100 * MB);
        h.requests.cbFree_Click();
        h.finish();
        QCOMPARE(h.log.entries().last(), QStringLiteral("L91"));
        QVERIFY(h.timerGraph.isActive());
    }

    // A pick adds the picked entry to the available memory: index 3 of the 1024 MB list is 64, so
    // 300 + 64 = 364 MB, and the pick stays selected. Unlike Go and the emergency request, here
    // the graph timer is still active when Reserve is called.
    void sizeListPick() {
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 300 * MB, 1024 * MB);
        h.requests.Set_ComboMemory();
        bool graphRanDuringRun = false;
        h.memory.onCall = [&](const QString& call) {
            if (call == QLatin1String("Reserve"))
                graphRanDuringRun = h.timerGraph.isActive();
        };

        QVERIFY(h.requests.Combo1_Click(3));
        h.finish();

        QCOMPARE(h.panel.Combo1().at(3), QStringLiteral("64"));
        QCOMPARE(h.panel.Combo1Index(), 3);
        QCOMPARE(h.state.txtMB(), QStringLiteral("364"));
        QVERIFY(graphRanDuringRun);
        QCOMPARE(h.fake.memoryCalls().front().size, 364 * MB);
        QVERIFY(h.timerGraph.isActive());
    }

    // The 1024 MB list holds the indices 0 to 6, so 7 and -1 both fall outside it. Combo1_Click
    // returns false, and nothing changes or is logged.
    void sizeListPickOutsideList() {
        RunHarness h;
        h.sample(57, 300 * MB, 1024 * MB);
        h.requests.Set_ComboMemory();
        QVERIFY(!h.requests.Combo1_Click(7));
        h.finish();
        QVERIFY(!h.requests.Combo1_Click(-1));
        h.finish();
        QCOMPARE(h.state.txtMB(), QStringLiteral("1"));
        QVERIFY(h.log.entries().isEmpty());
    }

    // k indexes the fixed sizes 8 × 2^k, not the current list. k = 6 is 512 MB even when a 511 MB
    // total leaves 512 out of the list, giving 300 + 512 = 812 with nothing selected; where the
    // list holds the size, the same index is selected.
    void trayQuickSize_data() {
        QTest::addColumn<qint64>("totalMB");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("txtMB");
        QTest::addColumn<int>("selected");
        QTest::newRow("8 MB from 1024") << qint64(1024) << 0 << "308" << 0;
        QTest::newRow("64 MB from 1024") << qint64(1024) << 3 << "364" << 3;
        QTest::newRow("512 MB from 1024") << qint64(1024) << 6 << "812" << 6;
        QTest::newRow("512 MB missing from 511") << qint64(511) << 6 << "812" << -1;
        QTest::newRow("256 MB missing from 16") << qint64(16) << 5 << "556" << -1;
    }
    void trayQuickSize() {
        QFETCH(qint64, totalMB);
        QFETCH(int, k);
        QFETCH(QString, txtMB);
        QFETCH(int, selected);
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 300 * MB, totalMB * MB);
        h.requests.Set_ComboMemory();
        QStringList windowDuringRun;
        QString flagDuringRun;
        h.memory.onCall = [&](const QString& call) {
            if (call == QLatin1String("Reserve")) {
                windowDuringRun = h.journal;
                // The window's journal and TrayOptimize are captured at Reserve, which is mid-run;
                // TrayOptimize must read "1" then and "0" after a completed run.
                flagDuringRun = h.state.TrayOptimize;
            }
        };

        h.requests.trayQuickSize(k);
        h.finish();

        // Shown in its normal state for the run, put back into the tray after it.
        QVERIFY(windowDuringRun.contains(QStringLiteral("Show")));
        QVERIFY(windowDuringRun.indexOf(QStringLiteral("Normal")) >
                windowDuringRun.indexOf(QStringLiteral("Show")));
        QCOMPARE(flagDuringRun, QStringLiteral("1"));
        QCOMPARE(h.state.txtMB(), txtMB);
        // The engine receives the size that txtMB shows.
        QCOMPARE(h.fake.memoryCalls().front().size, txtMB.toLongLong() * MB);
        QCOMPARE(h.panel.Combo1Index(), selected);
        QCOMPARE(h.log.entries().at(h.log.entries().size() - 2), QStringLiteral("L61 57 %"));
        QVERIFY(h.log.entries().last().startsWith(QLatin1String("L196 ")));
        QCOMPARE(h.journal.mid(h.journal.size() - 2), QStringList({"Minimise", "HideToTray"}));
        QVERIFY(!h.window.shown);
        QCOMPARE(h.state.TrayOptimize, QStringLiteral("0"));
    }

    // When the reserve fails, txtMB is still set (k = 2 is 32 MB, so 300 + 32 = 332). The window
    // stays shown and not minimised, TrayOptimize stays "1", and the refusal shows under the
    // panel.
    void trayQuickSizeRefused() {
        RunHarness h;
        h.sample(57, 300 * MB, 1024 * MB);
        h.requests.Set_ComboMemory();
        h.fake.setFailReserve(true);

        h.requests.trayQuickSize(2);
        h.finish();

        QCOMPARE(h.state.txtMB(), QStringLiteral("332"));
        QVERIFY(h.window.shown);
        QVERIFY(!h.window.minimised);
        QCOMPARE(h.state.TrayOptimize, QStringLiteral("1"));
        QCOMPARE(h.panel.lblCantFree(), QStringLiteral("L94"));
        QVERIFY(h.panel.lblCantFreeVisible());
    }

    // Index 7 lies past the last quick size, index 6: nothing runs, the journal holds only the
    // sample's entry, and TrayOptimize stays "0".
    void trayQuickSizeOutsideMenu() {
        RunHarness h;
        h.sample(57, 300 * MB, 1024 * MB);
        h.requests.Set_ComboMemory();
        h.requests.trayQuickSize(7);
        h.finish();
        QVERIFY(h.journal == QStringList{"Sample"});
        QCOMPARE(h.state.TrayOptimize, QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestOptimizeRequests)
#include "test_optimize_requests.moc"
