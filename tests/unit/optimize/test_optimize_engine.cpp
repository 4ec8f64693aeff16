/*
 * Unit tests for OptimizeEngine. Each run goes through a RunHarness that holds the engine with a
 * sampler, a fake memory layer, a log, a panel, a window, a graph timer and a journal of the calls
 * made. A run is started with requests.runTxtMB, awaited with finish(), and ends Completed,
 * Refused or Failed. The tests parse the size text under several locales and check the block's
 * reserve, commit, copy and release calls, and the log entries named by language line. They also
 * cover the kernel reclaim way, the phases Idle, Freeing, Reporting, Idle, and whether requests
 * made mid-run wait or are turned away.
 */
#include "LocaleScope.h"
#include "RunHarness.h"
#include "WorkThread.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <limits>
#include <optional>

#include <stdexcept>
#include <system_error>

// Registered so that FakeReclaimScript can serve as a QTest data column.
Q_DECLARE_METATYPE(tavlin::FakeReclaimScript)

using namespace tavlin;
using namespace tavlin::test;

namespace {
// The first entry of a run's opening log group: three spaces.
const QString kBlank = QStringLiteral("   ");
}

class TestOptimizeEngine : public QObject {
    Q_OBJECT

private slots:
    void refusedAfterOpeningGroup_data() {
        QTest::addColumn<QString>("txtMB");
        QTest::addColumn<qint64>("availBytes");
        QTest::addColumn<QString>("refusal");
        // Sizes that come to 0 or below are refused with L90, before any memory call.
        QTest::newRow("zero") << "0" << 100 * MB << "L90";
        QTest::newRow("negative") << "-3" << 100 * MB << "L90";
        // 8,796,093,022,208 MB × 1,048,576 is 2^63 bytes. Its negative is exactly the smallest
        // int64 and still parses, unlike the positive in silentFailure.
        QTest::newRow("smallest 64-bit block") << "-8796093022208" << 100 * MB << "L90";
        // The size must exceed the available memory. 100 MB against 100 MB, or 1 MB against 100
        // MB, is refused with L91.
        QTest::newRow("exactly the available memory") << "100" << 100 * MB << "L91";
        QTest::newRow("default size on an idle machine") << "1" << 100 * MB << "L91";
        QTest::newRow("2047 MB below a large available memory") << "2047" << 3000 * MB << "L91";
        // Surrounding blanks, a plus sign and the locale's thousands grouping are all accepted.
        QTest::newRow("blanks around the number") << " 100 " << 100 * MB << "L91";
        QTest::newRow("plus sign") << "+100" << 100 * MB << "L91";
        QTest::newRow("grouped thousands") << "1,000" << 1000 * MB << "L91";
        QTest::newRow("minus zero") << "-0" << 100 * MB << "L90";
        // 0.5 rounds half to even, to 0, and is then refused like zero.
        QTest::newRow("half a megabyte to even 0") << "0.5" << 100 * MB << "L90";
    }
    void refusedAfterOpeningGroup() {
        QFETCH(QString, txtMB);
        QFETCH(qint64, availBytes);
        QFETCH(QString, refusal);
        RunHarness h;
        // Load 57 and availBytes become the figures in the opening group.
        h.sample(57, availBytes);
        h.state.setTxtMB(txtMB);
        h.state.TrayOptimize = QStringLiteral("1");
        // Stopped so the test can see that a refusal starts the graph timer again.
        h.timerGraph.stop();

        // The timed L62 entry must fall between this reading and the one after the run.
        const QString before = ActivityLog::timestamp();
        h.requests.runTxtMB();
        QCOMPARE(h.finish(), OptimizeEngine::End::Refused);
        const QString after = ActivityLog::timestamp();

        const QStringList& log = h.log.entries();
        // A refusal logs the opening group of four entries plus the refusal line, nothing more.
        QCOMPARE(log.size(), 5);
        QCOMPARE(log.at(0), kBlank);
        QVERIFY2(isTimedEntry(log.at(1), QStringLiteral("L62"), before, after),
                 qPrintable(log.at(1)));
        QCOMPARE(log.at(2), QStringLiteral("L60 57 %"));
        QCOMPARE(log.at(3), QStringLiteral("L30 %1 Bytes").arg(QLocale().toString(availBytes)));
        QCOMPARE(log.at(4), refusal);
        QCOMPARE(h.panel.lblCantFree(), refusal);
        QVERIFY(h.panel.lblCantFreeVisible());
        QVERIFY(h.timerGraph.isActive());
        // A refusal leaves the tray flag, the size text and the memory untouched, and never marks
        // the window busy.
        QCOMPARE(h.state.TrayOptimize, QStringLiteral("1"));
        QVERIFY(h.fake.memoryCalls().empty());
        QCOMPARE(h.window.busyChanges, 0);
        QCOMPARE(h.state.txtMB(), txtMB);
        QVERIFY(!h.engine.running());
    }

    void silentFailure_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("txtMB");
        QTest::newRow("empty") << "en_US"
                               << "";
        QTest::newRow("letters") << "en_US"
                                 << "abc";
        QTest::newRow("digits and letters") << "en_US"
                                            << "12MB";
        QTest::newRow("blanks only") << "en_US"
                                     << "   ";
        // A blank is not taken as a thousands separator.
        QTest::newRow("blank inside the number") << "en_US"
                                                 << "1 024";
        QTest::newRow("sign alone") << "en_US"
                                    << "-";
        QTest::newRow("two signs") << "en_US"
                                   << "+-5";
        // en_US accepts "1,000" as grouped thousands but rejects "2,5"; de_DE likewise rejects
        // "2.5".
        QTest::newRow("decimal comma where the point is the separator") << "en_US"
                                                                        << "2,5";
        QTest::newRow("decimal point where the comma is the separator") << "de_DE"
                                                                        << "2.5";
        // 8,796,093,022,208 MB × 1,048,576 is 2^63 bytes, one past the largest int64, so the size
        // cannot be converted.
        QTest::newRow("bytes overflow 64 bits") << "en_US"
                                                << "8796093022208";
        QTest::newRow("negative bytes overflow") << "en_US"
                                                 << "-8796093022209";
        QTest::newRow("beyond any whole number") << "en_US"
                                                 << "1e30";
        QTest::newRow("22 digits") << "en_US"
                                   << "9999999999999999999999";
    }
    void silentFailure() {
        QFETCH(QString, locale);
        QFETCH(QString, txtMB);
        const LocaleScope scope{QLocale(locale)};
        RunHarness h;
        h.sample(57, 100 * MB);
        h.state.setTxtMB(txtMB);
        h.state.TrayOptimize = QStringLiteral("1");
        h.timerGraph.stop();

        h.requests.runTxtMB();
        QCOMPARE(h.finish(), OptimizeEngine::End::Failed);

        // An unreadable size fails without logging anything, not even the opening group. The
        // refusal label stays hidden and reads "-".
        QVERIFY(h.log.entries().isEmpty());
        QVERIFY(!h.panel.lblCantFreeVisible());
        QCOMPARE(h.panel.lblCantFree(), QStringLiteral("-"));
        QVERIFY(h.timerGraph.isActive());
        QCOMPARE(h.state.TrayOptimize, QStringLiteral("1"));
        QVERIFY(h.fake.memoryCalls().empty());
    }

    void largestSizeThatFits() {
        // One MB below the overflow: the bytes fit, so the run goes on and is refused only
        // when the reservation fails.
        RunHarness h;
        h.sample(57, 100 * MB);
        h.fake.setFailReserve(true);
        h.state.setTxtMB(QStringLiteral("8796093022207"));
        h.requests.runTxtMB();
        h.finish();
        // 8,796,093,022,207 MB × 1,048,576 = 2^63 − 1,048,576 = 9,223,372,036,853,727,232 bytes.
        // The panel shows this before the reservation fails.
        QCOMPARE(h.panel.lblBytesToFree(), QStringLiteral("9,223,372,036,853,727,232"));
        QCOMPARE(h.log.entries().last(), QStringLiteral("L94"));
    }

    void blockSize_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("txtMB");
        QTest::addColumn<qint64>("granularity");
        QTest::addColumn<qint64>("pages");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("1.5 to even") << "en_US"
                                     << "1.5" << qint64(65536) << qint64(32) << 2 * MB;
        QTest::newRow("2.5 to even") << "en_US"
                                     << "2.5" << qint64(65536) << qint64(32) << 2 * MB;
        QTest::newRow("3.5 to even") << "en_US"
                                     << "3.5" << qint64(65536) << qint64(64) << 4 * MB;
        QTest::newRow("decimal comma") << "de_DE"
                                       << "2,5" << qint64(65536) << qint64(32) << 2 * MB;
        // 2047 MB = 2,146,435,072 bytes = 32,752 granules of 64 KB.
        QTest::newRow("2047 MB, 64 KB granules")
            << "en_US"
            << "2047" << qint64(65536) << qint64(32752) << qint64(2146435072);
        // 2048 MB = 2,147,483,648 bytes, past the largest int32, and it is still used as asked.
        QTest::newRow("2048 MB, no 32-bit ceiling")
            << "en_US"
            << "2048" << qint64(65536) << qint64(32768) << qint64(2147483648);
        // 3 MB / 4,096 = 768 pages.
        QTest::newRow("4 KB pages") << "en_US"
                                    << "3" << qint64(4096) << qint64(768) << 3 * MB;
        // 1,048,576 / 3,000 = 349.53 granules, rounded to 350: the block is whole granules.
        QTest::newRow("granule not dividing 1 MB")
            << "en_US"
            << "1" << qint64(3000) << qint64(350) << qint64(1050000);
    }
    void blockSize() {
        QFETCH(QString, locale);
        QFETCH(QString, txtMB);
        QFETCH(qint64, granularity);
        QFETCH(qint64, pages);
        QFETCH(qint64, bytes);
        const LocaleScope scope{QLocale(locale)};
        // The first argument is the language table's line count, as in missingLanguageLine. The
        // second sets the granularity the block is divided by.
        RunHarness h(194, granularity);
        h.fake.setBacked(false);
        // Half a megabyte is available, so every size here, at least 1 MB, exceeds it and no row
        // is refused.
        h.sample(57, 512 * 1024);
        h.state.setTxtMB(txtMB);

        h.requests.runTxtMB();
        h.finish();

        QCOMPARE(h.panel.lblPages(), QLocale().toString(pages));
        QCOMPARE(h.panel.lblBytesToFree(), QLocale().toString(bytes));
        QCOMPARE(h.panel.progressMax(), int(pages));
        const auto& calls = h.fake.memoryCalls();
        // One reservation, one commit and one release, all at the same base and all with the
        // block's full size.
        QCOMPARE(calls.size(), std::size_t(3));
        const std::uintptr_t base = calls.at(0).address;
        QVERIFY(base != 0);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            QCOMPARE(calls.at(i).what, std::string(i == 0   ? "reserve"
                                                   : i == 1 ? "commit"
                                                            : "release"));
            QCOMPARE(calls.at(i).address, base);
            QCOMPARE(calls.at(i).size, bytes);
        }
        // One copy per granule.
        QCOMPARE(qint64(h.fake.copies().size()), pages);
    }

    void logCopiesTheRows_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("load");
        QTest::addColumn<qint64>("availBytes");
        QTest::addColumn<QString>("loadEntry");
        QTest::addColumn<QString>("availableEntry");
        QTest::newRow("comma groups") << "en_US" << 57 << 230686720LL << "L60 57 %"
                                      << "L30 230,686,720 Bytes";
        QTest::newRow("dot groups") << "de_DE" << 57 << 230686720LL << "L60 57 %"
                                    << "L30 230.686.720 Bytes";
        // The mask shows a load of 0 as an empty row, and the entry copies it.
        QTest::newRow("load of 0 %") << "en_US" << 0 << 1048576LL << "L60  %"
                                     << "L30 1,048,576 Bytes";
        QTest::newRow("64-bit figure") << "en_US" << 100 << 20000 * MB << "L60 100 %"
                                       << "L30 20,971,520,000 Bytes";
    }
    void logCopiesTheRows() {
        // The opening group copies statistics rows 0 and 2 as the panel shows them.
        QFETCH(QString, locale);
        QFETCH(int, load);
        QFETCH(qint64, availBytes);
        QFETCH(QString, loadEntry);
        QFETCH(QString, availableEntry);
        const LocaleScope scope{QLocale(locale)};
        RunHarness h;
        h.sample(load, availBytes);
        // Size 0 is refused right after the opening group, which is all this test needs.
        h.state.setTxtMB(QStringLiteral("0"));
        h.requests.runTxtMB();
        QCOMPARE(h.finish(), OptimizeEngine::End::Refused);
        // Entries 2 and 3 are the load row and the available-memory row.
        QCOMPARE(h.log.entries().mid(2, 2), QStringList({loadEntry, availableEntry}));
    }

    void completedRun() {
        RunHarness h;
        h.sample(57, 1 * MB);
        // Made visible beforehand, to show that a completed run hides the refusal label.
        h.panel.setLblCantFreeVisible(true);
        h.state.setTxtMB(QStringLiteral("2"));
        // The memory that the run frees shows in the closing sample.
        h.memory.onCall = [&h](const QString& call) {
            if (call == QLatin1String("Release"))
                h.setStatus(40, 900 * MB);
        };
        QSignalSpy progress(&h.panel, &RunPanel::progressValueChanged);
        h.timerGraph.stop();

        const QString before = ActivityLog::timestamp();
        h.requests.runTxtMB();
        h.finish();
        const QString after = ActivityLog::timestamp();

        const QStringList& log = h.log.entries();
        // Eight entries: the opening four, the way, the timed L63, the closing load and the
        // summary.
        QCOMPARE(log.size(), 8);
        QCOMPARE(log.at(2), QStringLiteral("L60 57 %"));
        QCOMPARE(log.at(3), QStringLiteral("L30 1,048,576 Bytes"));
        // No kernel reclaim is offered: the run names the block's way.
        QCOMPARE(log.at(4), QStringLiteral("L206"));
        QVERIFY2(isTimedEntry(log.at(5), QStringLiteral("L63"), before, after),
                 qPrintable(log.at(5)));
        // The closing load row comes from the closing sample, which sees the status set at
        // Release. The summary then reads 900 − 1 = 899 MB, with the load going from 57 to 40.
        QCOMPARE(log.at(6), QStringLiteral("L61 40 %"));
        // What the run freed closes the log group, and the run keeps it for its notice.
        QCOMPARE(log.at(7), QStringLiteral("L196 899 MB, 57 % -> 40 %"));
        QCOMPARE(h.engine.lastRun().message, log.at(7));
        QCOMPARE(h.engine.lastRun().end, OptimizeEngine::End::Completed);
        QCOMPARE(h.engine.lastRun().before.dwMemoryLoad, 57);
        QCOMPARE(h.engine.lastRun().after.dwAvailPhys, 900 * MB);
        QCOMPARE(h.sampler.status().dwAvailPhys, 900 * MB);

        // The journal fixes the order: the reservation and repaint come before the window is
        // marked busy, then the work's commit, move and release, then the closing sample and the
        // pointer's restore.
        QCOMPARE(h.journal, QStringList({"Sample", "Reserve", "Repaint", "Busy", "Commit", "Move",
                                         "Release", "Sample", "Default pointer"}));
        QVERIFY(!h.window.busy);
        QVERIFY(h.timerGraph.isActive());
        QVERIFY(!h.panel.lblCantFreeVisible());
        QVERIFY(h.panel.progressVisible());
        // 2 MB in 64 KB granules gives 32, both for the bar's maximum and for the pages label.
        QCOMPARE(h.panel.progressMax(), 32);
        QCOMPARE(h.panel.progressValue(), 0);
        QCOMPARE(h.panel.lblPages(), QStringLiteral("32"));
        QCOMPARE(h.panel.lblBytesToFree(), QStringLiteral("2,097,152"));
        // The panel shows the block's address.
        const std::uintptr_t base = h.fake.memoryCalls().at(0).address;
        QVERIFY(base != 0);
        QCOMPARE(h.panel.lblBaseAddr(), QLocale().toString(qulonglong(base)));

        // Value 0 before the work; every granule written at the latest once the work has
        // ended; then back to 0.
        QVERIFY(progress.size() >= 3);
        QCOMPARE(progress.first().at(0).toInt(), 0);
        // The value just before the final reset is 32: every granule written.
        QCOMPARE(progress.at(progress.size() - 2).at(0).toInt(), 32);
        QCOMPARE(progress.last().at(0).toInt(), 0);

        // One copy of one granule per pass, ascending, and every byte pair is "a" in UTF-16.
        const auto& copies = h.fake.copies();
        QCOMPARE(copies.size(), std::size_t(32));
        for (std::size_t i = 0; i < copies.size(); ++i) {
            // Granule i is copied to base + i × 65,536.
            QCOMPARE(copies.at(i).destination, base + i * 65536);
            QCOMPARE(copies.at(i).length, std::size_t(65536));
        }
        const auto& bytes = h.fake.lastReleasedBytes();
        QCOMPARE(bytes.size(), std::size_t(2 * MB));
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            if (bytes[i] != 0x61 || bytes[i + 1] != 0x00)
                QFAIL(qPrintable(QStringLiteral("byte pair at %1 is not 0x61 0x00").arg(i)));
        }
        QVERIFY(h.fake.liveBlocks().empty());
        QVERIFY(!h.engine.running());
    }

    void summary_data() {
        QTest::addColumn<qint64>("availBefore");
        QTest::addColumn<qint64>("availAfter");
        QTest::addColumn<QString>("expected");
        // 1112 − 300 = 812 MB. %2 and %3 take the loads before and after.
        QTest::newRow("812 MB freed") << 300 * MB << 1112 * MB << "Freed 812 MB: 80 → 45";
        // Half a megabyte rounds up to 1 MB here, unlike the size text, which rounds half to even.
        QTest::newRow("half a MB rounds up") << 0LL << MB / 2 << "Freed 1 MB: 80 → 45";
        QTest::newRow("grouped in the locale") << 0LL << 12345 * MB << "Freed 12,345 MB: 80 → 45";
        // Other programs took more than the run gave back: nothing was freed.
        QTest::newRow("less available after") << 900 * MB << 700 * MB << "Freed 0 MB: 80 → 45";
    }

    void summary() {
        QFETCH(qint64, availBefore);
        QFETCH(qint64, availAfter);
        QFETCH(QString, expected);
        // Pinned to en_US, so the grouped figure reads 12,345.
        LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
        MemoryStatus before;
        before.dwMemoryLoad = 80;
        before.dwAvailPhys = availBefore;
        MemoryStatus after = before;
        after.dwMemoryLoad = 45;
        after.dwAvailPhys = availAfter;
        // The format string is passed in directly, so the arithmetic is checked apart from any
        // run.
        QCOMPARE(OptimizeEngine::summary(LanguageTable(), QStringLiteral("Freed %1 MB: %2 → %3"),
                                         before, after),
                 expected);
    }

    void refusedAndOlderTablesGiveNoSummary() {
        // A refusal's record carries its text; a table that ends before the summary line
        // completes the run without one.
        RunHarness refused;
        refused.sample(57, 100 * MB);
        // 50 MB asked with 100 MB available is refused with L91, and the run's record keeps that
        // text as its message.
        refused.state.setTxtMB(QStringLiteral("50"));
        refused.requests.runTxtMB();
        refused.finish();
        QCOMPARE(refused.engine.lastRun().end, OptimizeEngine::End::Refused);
        QCOMPARE(refused.engine.lastRun().message, QStringLiteral("L91"));
        QCOMPARE(refused.log.entries().last(), QStringLiteral("L91"));

        RunHarness older(194);
        older.sample(57, 1 * MB);
        older.state.setTxtMB(QStringLiteral("2"));
        older.requests.runTxtMB();
        older.finish();
        QCOMPARE(older.engine.lastRun().end, OptimizeEngine::End::Completed);
        QVERIFY(older.engine.lastRun().message.isEmpty());
        QVERIFY(older.log.entries().last().startsWith(QStringLiteral("L61 ")));
    }

    void workOffTheCallingThread() {
        // The memory work on a thread of its own, the progress read while it runs.
        RunHarness h;
        h.sample(57, 1 * MB);
        // 16 MB in 64 KB granules gives 256 granules, enough progress steps to watch them rise.
        h.state.setTxtMB(QStringLiteral("16"));
        QThread* const caller = QThread::currentThread();
        QMap<QString, bool> onCaller;
        h.memory.onCall = [&](const QString& call) {
            // Records, for each call, whether it ran on the test's own thread.
            onCaller[call] = QThread::currentThread() == caller;
            if (call == QLatin1String("Release"))
                h.setStatus(40, 900 * MB);
        };
        QSignalSpy progress(&h.panel, &RunPanel::progressValueChanged);

        h.requests.runTxtMB();
        QCOMPARE(h.finish(), OptimizeEngine::End::Completed);

        QCOMPARE(h.journal, QStringList({"Sample", "Reserve", "Repaint", "Busy", "Commit", "Move",
                                         "Release", "Sample", "Default pointer"}));
        // Sampling and reserving stay on the calling thread. Commit, move and release run
        // elsewhere.
        QCOMPARE(onCaller, (QMap<QString, bool>{{"Sample", true},
                                                {"Reserve", true},
                                                {"Commit", false},
                                                {"Move", false},
                                                {"Release", false}}));
        QCOMPARE(h.log.entries().at(h.log.entries().size() - 2), QStringLiteral("L61 40 %"));
        QVERIFY(h.log.entries().last().startsWith(QLatin1String("L196 ")));
        // The value only grows while the block is written, ends at every granule, then 0.
        QVERIFY(progress.size() >= 3);
        QCOMPARE(progress.first().at(0).toInt(), 0);
        QCOMPARE(progress.at(progress.size() - 2).at(0).toInt(), 256);
        QCOMPARE(progress.last().at(0).toInt(), 0);
        // Each progress value between the opening 0 and the closing 0 is larger than the one
        // before it.
        for (int i = 1; i < progress.size() - 1; ++i)
            QVERIFY(progress.at(i).at(0).toInt() > progress.at(i - 1).at(0).toInt());
        const auto& bytes = h.fake.lastReleasedBytes();
        QCOMPARE(bytes.size(), std::size_t(16 * MB));
        QVERIFY(bytes.front() == 0x61 && bytes.back() == 0x00);
        QVERIFY(h.fake.liveBlocks().empty());
    }

    void runningOnlyWhileTheRunGoesOn() {
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 1 * MB);
        h.state.setTxtMB(QStringLiteral("2"));
        QList<bool> runningAt;
        // Installed after the sample above, so the two entries come from the commit and the run's
        // closing sample, and running() is true at both.
        h.memory.onCall = [&](const QString& call) {
            if (call == QLatin1String("Commit") || call == QLatin1String("Sample"))
                runningAt.append(h.engine.running());
        };
        QVERIFY(!h.engine.running());
        h.requests.runTxtMB();
        h.finish();
        QCOMPARE(runningAt, QList<bool>({true, true}));
        QVERIFY(!h.engine.running());
    }

    void reservationFails() {
        RunHarness h;
        h.sample(57, 1 * MB);
        h.fake.setFailReserve(true);
        h.state.setTxtMB(QStringLiteral("2"));
        // A stale address shown before the run. A failed reservation leaves it in place.
        h.panel.setLblBaseAddr(QStringLiteral("12,345"));
        h.timerGraph.stop();

        h.requests.runTxtMB();
        h.finish();

        // The opening four, the way L206, then L94.
        QCOMPARE(h.log.entries().size(), 6);
        QCOMPARE(h.log.entries().at(4), QStringLiteral("L206"));
        QCOMPARE(h.log.entries().last(), QStringLiteral("L94"));
        QCOMPARE(h.panel.lblCantFree(), QStringLiteral("L94"));
        QVERIFY(h.panel.lblCantFreeVisible());
        QCOMPARE(h.window.busyChanges, 0);
        QCOMPARE(h.panel.lblBaseAddr(), QStringLiteral("12,345"));
        // With no block reserved, nothing is committed or released.
        QCOMPARE(h.callsOf("commit"), 0);
        QCOMPARE(h.callsOf("release"), 0);
        QVERIFY(h.timerGraph.isActive());
    }

    void commitFails() {
        RunHarness h;
        h.sample(57, 1 * MB);
        h.fake.setFailCommit(true);
        h.state.setTxtMB(QStringLiteral("2"));
        h.state.TrayOptimize = QStringLiteral("1");
        h.timerGraph.stop();

        h.requests.runTxtMB();
        h.finish();

        // After a failed commit the block is released at once: no Move and no closing Sample.
        QCOMPARE(h.journal, QStringList({"Sample", "Reserve", "Repaint", "Busy", "Commit",
                                         "Release", "Default pointer"}));
        const auto& calls = h.fake.memoryCalls();
        QCOMPARE(calls.back().what, std::string("release"));
        // The release hits the reserved address, so no block stays live.
        QCOMPARE(calls.back().address, calls.at(0).address);
        QVERIFY(h.fake.liveBlocks().empty());
        QVERIFY(!h.window.busy);
        QCOMPARE(h.log.entries().last(), QStringLiteral("L94"));
        QCOMPARE(h.panel.lblCantFree(), QStringLiteral("L94"));
        QVERIFY(h.panel.lblCantFreeVisible());
        QVERIFY(h.timerGraph.isActive());
        QCOMPARE(h.state.TrayOptimize, QStringLiteral("1"));

        // The reservation was given back: the same size can be had again.
        h.fake.setFailCommit(false);
        h.requests.runTxtMB();
        h.finish();
        // The retry completes. Nothing changes the status here, so the closing load row still
        // reads 57 %.
        QCOMPARE(h.log.entries().at(h.log.entries().size() - 2), QStringLiteral("L61 57 %"));
        QVERIFY(h.log.entries().last().startsWith(QLatin1String("L196 ")));
        QVERIFY(!h.panel.lblCantFreeVisible());
    }

    void everyFailureOfTheWorkEndsAsAFailedRun_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("journal");
        const QStringList start{"Sample", "Reserve", "Repaint", "Busy"};
        // Memory runs out right after the commit, on the work's thread.
        QTest::newRow("memory runs out in the work")
            << "bad_alloc" << start + QStringList{"Commit", "Release", "Default pointer"};
        // Any other exception from the work, at the same point, ends the same way.
        QTest::newRow("the work fails otherwise")
            << "work" << start + QStringList{"Commit", "Release", "Default pointer"};
        // Failing in the progress slot lets the copy begin before the release.
        QTest::newRow("the progress fails")
            << "poll" << start + QStringList{"Commit", "Move", "Release", "Default pointer"};
        // Likeliest when memory is scarce, as for an emergency run.
        QTest::newRow("no thread can be started")
            << "thread" << start + QStringList{"Release", "Default pointer"};
    }

    void everyFailureOfTheWorkEndsAsAFailedRun() {
        // The failure exit gives the block back and the pointer, the graph timer runs again,
        // and the program goes on.
        QFETCH(QString, failure);
        QFETCH(QStringList, journal);
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 1 * MB);
        h.state.setTxtMB(QStringLiteral("2"));
        h.state.TrayOptimize = QStringLiteral("1");
        h.timerGraph.stop();
        // Throwing from the Commit callback makes the commit itself fail.
        h.memory.onCall = [failure](const QString& call) {
            if (call != QLatin1String("Commit"))
                return;
            if (failure == QLatin1String("bad_alloc"))
                throw std::bad_alloc();
            if (failure == QLatin1String("work"))
                throw std::runtime_error("the block cannot be written");
        };
        QObject::connect(&h.panel, &RunPanel::progressValueChanged, &h.panel, [failure](int value) {
            // A progress of the work, not the bar's reset before and after.
            if (failure == QLatin1String("poll") && value > 0)
                throw std::runtime_error("the progress cannot be shown");
        });
        if (failure == QLatin1String("thread")) {
            // Replaces the function that starts the work thread with one that throws as
            // std::thread does when no thread can be had.
            WorkThread::setStarter([](std::function<void()>) -> std::thread {
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            });
        }
        // Clears the starter again on every exit from the test, including an early return from a
        // failed QCOMPARE.
        const auto restoreStarter = qScopeGuard([] { WorkThread::setStarter({}); });

        h.requests.runTxtMB();
        QCOMPARE(h.finish(), OptimizeEngine::End::Failed);

        QCOMPARE(h.journal, journal);
        // The last memory call gives back the block reserved first.
        QCOMPARE(h.fake.memoryCalls().back().address, h.fake.memoryCalls().at(0).address);
        QVERIFY(h.fake.liveBlocks().empty());
        // The opening group with the way stays; nothing follows it.
        QCOMPARE(h.log.entries().size(), 5);
        QVERIFY(!h.panel.lblCantFreeVisible());
        QVERIFY(h.timerGraph.isActive());
        QCOMPARE(h.state.TrayOptimize, QStringLiteral("1"));
        QVERIFY(!h.engine.running());
    }

    void missingLanguageLine_data() {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<QString>("txtMB");
        QTest::addColumn<bool>("failReserve");
        QTest::addColumn<bool>("failCommit");
        QTest::addColumn<int>("logEntries");
        QTest::addColumn<int>("releases");
        QTest::newRow("run-started line") << 62 << "2" << false << false << 1 << 0;
        // With 63 lines the opening group of four is written, but every later line the run looks
        // up, from 63 on, is absent.
        QTest::newRow("refusal line 90") << 63 << "0" << false << false << 4 << 0;
        QTest::newRow("refusal line 91") << 63 << "1" << false << false << 4 << 0;
        QTest::newRow("refusal line 94 at the reservation") << 63 << "2" << true << false << 4 << 0;
        // Only the rows that get a block release it, once each.
        QTest::newRow("refusal line 94 at the commit") << 63 << "2" << false << true << 4 << 1;
        QTest::newRow("run-finished line") << 63 << "2" << false << false << 4 << 1;
    }
    void missingLanguageLine() {
        QFETCH(int, lineCount);
        QFETCH(QString, txtMB);
        QFETCH(bool, failReserve);
        QFETCH(bool, failCommit);
        QFETCH(int, logEntries);
        QFETCH(int, releases);
        RunHarness h(lineCount);
        h.fake.setBacked(false);
        h.sample(57, 1 * MB);
        h.fake.setFailReserve(failReserve);
        h.fake.setFailCommit(failCommit);
        h.state.setTxtMB(txtMB);
        h.state.TrayOptimize = QStringLiteral("1");
        h.window.shown = true;
        h.timerGraph.stop();

        h.requests.runTxtMB();
        h.finish();

        // The entries written before the lookup stay; nothing else is shown or logged.
        QCOMPARE(h.log.entries().size(), logEntries);
        QVERIFY(!h.panel.lblCantFreeVisible());
        QVERIFY(h.timerGraph.isActive());
        QVERIFY(!h.window.busy);
        QCOMPARE(h.state.TrayOptimize, QStringLiteral("1"));
        // Even a completed run with a missing line leaves the window shown and the tray flag at 1.
        QVERIFY(h.window.shown);
        QCOMPARE(h.callsOf("release"), releases);
        QVERIFY(h.fake.liveBlocks().empty());
    }

    void tablesEndingAtTheWaysLines_data() {
        // A language table of an older version ends before, at or after the lines that name
        // the way (206 for a block) and the kernel's partial reclaim (207).
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<bool>("kernel");
        QTest::addColumn<QStringList>("afterOpening"); // what follows the opening group
        // Every row completes, so the timed run-finished entry, the closing load row and the
        // summary follow the way's lines.
        const QStringList closing{"L63", "L61", "L196"};
        QTest::newRow("block, the table ends before its line") << 206 << false << closing;
        QTest::newRow("block, the table ends with its line")
            << 207 << false << QStringList{"L206"} + closing;
        QTest::newRow("kernel, partial, the table ends before its line")
            << 207 << true << QStringList{"L205"} + closing;
        QTest::newRow("kernel, partial, the table ends with its line")
            << 208 << true << QStringList{"L205", "L207"} + closing;
    }
    void tablesEndingAtTheWaysLines() {
        QFETCH(int, lineCount);
        QFETCH(bool, kernel);
        QFETCH(QStringList, afterOpening);
        RunHarness h(lineCount);
        h.fake.setBacked(false);
        if (kernel) {
            FakeReclaimScript script;
            script.pages = 50 * MB; // less than the 200 MB asked: a partial reclaim
            script.reclaimable = std::optional<std::int64_t>(4096 * MB);
            h.fake.setKernelReclaim(script);
        }
        h.sample(57, 100 * MB);
        // 300 MB asked with 100 MB available leaves 200 MB to free.
        h.state.setTxtMB(QStringLiteral("300"));

        h.requests.runTxtMB();
        QCOMPARE(h.finish(), OptimizeEngine::End::Completed);

        // Skips the four opening entries and keeps only each entry's first word, its line name.
        QStringList log = h.log.entries().mid(4);
        for (QString& entry : log)
            entry = entry.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(log, afterOpening);
    }

    void trayRunCompletes() {
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 1 * MB);
        h.state.setTxtMB(QStringLiteral("2"));
        h.state.TrayOptimize = QStringLiteral("1");
        h.window.shown = true;

        h.requests.runTxtMB();
        h.finish();

        // A completed tray run puts the window away last, minimising it and then hiding it to the
        // tray, and clears the tray flag.
        QCOMPARE(h.journal.mid(h.journal.size() - 2), QStringList({"Minimise", "HideToTray"}));
        QVERIFY(!h.window.shown);
        QVERIFY(h.window.minimised);
        QCOMPARE(h.state.TrayOptimize, QStringLiteral("0"));
    }

    void trayRunRefusedThenNextRunPutsWindowAway() {
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 1 * MB);
        h.fake.setFailReserve(true);
        h.state.setTxtMB(QStringLiteral("2"));
        h.state.TrayOptimize = QStringLiteral("1");
        h.window.shown = true;

        h.requests.runTxtMB();
        h.finish();
        // A refusal keeps the window shown and the flag at 1, so the next successful run still
        // puts the window away.
        QVERIFY(h.window.shown);
        QVERIFY(!h.window.minimised);
        QCOMPARE(h.state.TrayOptimize, QStringLiteral("1"));
        QVERIFY(h.panel.lblCantFreeVisible());

        h.fake.setFailReserve(false);
        h.requests.runTxtMB();
        h.finish();
        QVERIFY(!h.window.shown);
        QVERIFY(h.window.minimised);
        QCOMPARE(h.state.TrayOptimize, QStringLiteral("0"));
    }

    void wayOfTheRun_data() {
        // 300 MB asked with 100 MB available: a block would push 200 MB out, and the kernel is
        // asked to reclaim until the available memory has risen by that much, in chunks of
        // 16 MB (13 for 200 MB, the last one short). The work starts from 900 MB available.
        QTest::addColumn<bool>("preference");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<FakeReclaimScript>("script");
        QTest::addColumn<int>("end");
        QTest::addColumn<QStringList>("entries"); // after the opening group's four
        QTest::addColumn<QList<qint64>>("requests");
        QTest::addColumn<int>("progressMax");
        QTest::addColumn<int>("lastProgress"); // the last before the bar is cleared
        QTest::addColumn<qint64>("gainedMB");  // what the kernel raised the available memory by
        const QString group = QStringLiteral("L205 /user.slice/user-1000.slice/user@1000.service");
        const auto completed = int(OptimizeEngine::End::Completed);
        const auto refused = int(OptimizeEngine::End::Refused);
        // Builds n requests of one size, followed by any trailing requests given.
        const auto chunks = [](int n, qint64 size, QList<qint64> then = {}) {
            QList<qint64> list(n, size);
            return list + then;
        };
        const QStringList closing{"L63", "L61", "L196"};
        FakeReclaimScript pages;
        // 13 chunks of 16 MB raise the available memory by 208 MB, the first total to reach 200.
        // The summary then reads 800 + 208 MB.
        QTest::newRow("the programs' pages, until the available memory rose by 200 MB")
            << true << true << pages << completed << QStringList{group} + closing
            << chunks(13, 16 * MB) << 13 << 13 << 208LL;
        FakeReclaimScript cache;
        cache.cache = 100 * MB;
        // The 100 MB of cache raise nothing, so six more chunks are asked than in the row above,
        // and the rise reaches 204 MB.
        QTest::newRow("the cache first, which raises nothing, then the pages")
            << true << true << cache << completed << QStringList{group} + closing
            << chunks(19, 16 * MB) << 13 << 13 << 204LL;
        FakeReclaimScript dry;
        dry.pages = 100 * MB;
        dry.reclaimable = std::optional<std::int64_t>(4096 * MB);
        // Eight chunks are asked before an EAGAIN without a rise ends the reclaim. The progress
        // stops at 6, and L207 reports 100 of 200.
        QTest::newRow("the kernel runs out of pages: EAGAIN without a rise ends it")
            << true << true << dry << completed << QStringList{group, "L207 100 of 200"} + closing
            << chunks(8, 16 * MB) << 13 << 6 << 100LL;
        FakeReclaimScript empties;
        empties.pages = 100 * MB;
        empties.cache = 150 * MB;
        // 100 MB of pages plus 150 MB of cache hold 250 MB. 15 × 16 MB + 10 MB asks for exactly
        // that and no more.
        QTest::newRow("the group runs dry: no chunk asks for more than it holds")
            << true << true << empties << completed
            << QStringList{group, "L207 100 of 200"} + closing << chunks(15, 16 * MB, {10 * MB})
            << 13 << 6 << 100LL;
        FakeReclaimScript returns;
        returns.cache = 300 * MB;
        returns.pages = 0;
        returns.cacheReturns = true;
        // The 300 MB of cache are asked for once, as 18 × 16 MB + 12 MB, without any rise, so L207
        // reports 0 of 200.
        QTest::newRow("no rise at all: cache that comes back, asked for once over")
            << true << true << returns << completed << QStringList{group, "L207 0 of 200"} + closing
            << chunks(18, 16 * MB, {12 * MB}) << 13 << 0 << 0LL;
        FakeReclaimScript more;
        more.extraPerChunk = 100 * MB;
        // Each chunk raises 16 + 100 MB, so two chunks give 232 MB and end the reclaim.
        QTest::newRow("the available memory rises by more than the kernel was asked")
            << true << true << more << completed << QStringList{group} + closing
            << chunks(2, 16 * MB) << 13 << 13 << 232LL;
        FakeReclaimScript exactly;
        exactly.reclaimable = std::optional<std::int64_t>(200 * MB);
        // With 200 MB reclaimable, 12 × 16 MB + 8 MB asks for exactly the amount; the last chunk
        // is cut to what remains.
        QTest::newRow("the group holds exactly the amount")
            << true << true << exactly << completed << QStringList{group} + closing
            << chunks(12, 16 * MB, {8 * MB}) << 13 << 13 << 200LL;
        FakeReclaimScript less;
        less.reclaimable = std::optional<std::int64_t>(200 * MB - 1);
        // Reclaimable memory below the 200 MB needed, like figures that cannot be read, is refused
        // with L208 before any chunk is asked.
        QTest::newRow("the group holds less than the amount")
            << true << true << less << refused << QStringList{"L208"} << QList<qint64>{} << 0 << 0
            << 0LL;
        FakeReclaimScript unreadable;
        unreadable.reclaimable = std::optional<std::int64_t>();
        QTest::newRow("the group's figures are unreadable")
            << true << true << unreadable << refused << QStringList{"L208"} << QList<qint64>{} << 0
            << 0 << 0LL;
        FakeReclaimScript fails;
        fails.failAfter = 64 * MB;
        fails.failWith = EBUSY;
        // EBUSY after 64 MB: five chunks are asked and four succeed. The run fails with only the
        // way's entry after the opening group.
        QTest::newRow("the kernel fails a chunk")
            << true << true << fails << int(OptimizeEngine::End::Failed) << QStringList{group}
            << chunks(5, 16 * MB) << 13 << 4 << 64LL;
        // With no kernel offer, or with the preference off, a 300 MB block is written: 300 MB / 64
        // KB = 4800 granules.
        QTest::newRow("no reclaim offered: a block")
            << true << false << pages << completed << QStringList{"L206"} + closing
            << QList<qint64>{} << 4800 << 4800 << 0LL;
        QTest::newRow("the preference off: a block though the kernel offers")
            << false << true << pages << completed << QStringList{"L206"} + closing
            << QList<qint64>{} << 4800 << 4800 << 0LL;
    }
    void wayOfTheRun() {
        QFETCH(bool, preference);
        QFETCH(bool, offered);
        QFETCH(FakeReclaimScript, script);
        QFETCH(int, end);
        QFETCH(QStringList, entries);
        QFETCH(QList<qint64>, requests);
        QFETCH(int, progressMax);
        QFETCH(int, lastProgress);
        QFETCH(qint64, gainedMB);
        RunHarness h;
        h.fake.setBacked(false);
        Preferences preferences;
        preferences.kernelReclaim = preference;
        h.state.setPreferences(preferences);
        if (offered)
            h.fake.setKernelReclaim(script);
        h.sample(57, 100 * MB);
        // What the work starts from, and the closing sample finds with what the kernel freed.
        h.setStatus(40, 900 * MB);
        h.state.setTxtMB(QStringLiteral("300"));
        h.state.TrayOptimize = QStringLiteral("1");
        h.window.shown = true;
        QSignalSpy progress(&h.panel, &RunPanel::progressValueChanged);
        QSignalSpy ended(&h.engine, &OptimizeEngine::runEnded);
        h.timerGraph.stop();

        h.requests.runTxtMB();
        QCOMPARE(int(h.finish()), end);

        // The opening group as every run writes it, then the way and what followed it.
        QStringList log = h.log.entries().mid(4);
        for (QString& entry : log) {
            // The closing entries carry times and figures, so they are cut to their line names and
            // the rows can list them plainly.
            if (entry.startsWith(QLatin1String("L63 ")) ||
                entry.startsWith(QLatin1String("L61 ")) || entry.startsWith(QLatin1String("L196 ")))
                entry = entry.section(QLatin1Char(' '), 0, 0);
        }
        QCOMPARE(log, entries);
        // 100 MB = 104,857,600 bytes, taken from the opening sample.
        QCOMPARE(h.log.entries().at(3), QStringLiteral("L30 104,857,600 Bytes"));
        QCOMPARE(QList<qint64>(h.fake.reclaimRequests().begin(), h.fake.reclaimRequests().end()),
                 requests);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(int(h.engine.lastRun().end), end);
        QVERIFY(!h.window.busy);
        QVERIFY(h.timerGraph.isActive());
        QVERIFY(h.fake.liveBlocks().empty());
        QVERIFY(!h.engine.running());
        // The block's way and the kernel's never meet in one run.
        const bool kernel = !requests.isEmpty();
        // A reservation happens only in a completed block run.
        QCOMPARE(h.callsOf("reserve"),
                 kernel || end != int(OptimizeEngine::End::Completed) ? 0 : 1);
        if (end == int(OptimizeEngine::End::Completed)) {
            // 800 MB is the difference between the two samples, 900 − 100. gainedMB adds what the
            // kernel reclaim raised on top.
            QCOMPARE(
                h.engine.lastRun().message,
                QStringLiteral("L196 %1 MB, 57 % -> 40 %").arg(QLocale().toString(800 + gainedMB)));
            QCOMPARE(h.panel.progressMax(), progressMax);
            QVERIFY(progress.size() >= 2);
            QCOMPARE(progress.at(progress.size() - 2).at(0).toInt(), lastProgress);
            QCOMPARE(progress.last().at(0).toInt(), 0);
            QCOMPARE(h.state.TrayOptimize, QStringLiteral("0"));
            QVERIFY(!h.panel.lblCantFreeVisible());
        } else if (end == int(OptimizeEngine::End::Refused)) {
            QCOMPARE(h.panel.lblCantFree(), QStringLiteral("L208"));
            QVERIFY(h.panel.lblCantFreeVisible());
            QCOMPARE(h.window.busyChanges, 0);
            QCOMPARE(h.state.TrayOptimize, QStringLiteral("1"));
        } else {
            // The failure exit: nothing more is logged or shown, and the window stays.
            QVERIFY(!h.panel.lblCantFreeVisible());
            QCOMPARE(h.state.TrayOptimize, QStringLiteral("1"));
            QVERIFY(h.window.shown);
        }
    }

    void phasesOfTheRun_data() {
        QTest::addColumn<QString>("txtMB");
        QTest::addColumn<bool>("kernel");
        QTest::addColumn<bool>("failCommit");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("closingSample");
        const auto completed = int(OptimizeEngine::End::Completed);
        const auto refused = int(OptimizeEngine::End::Refused);
        const auto failed = int(OptimizeEngine::End::Failed);
        QTest::newRow("a block written") << "300" << false << false << completed << true;
        QTest::newRow("the kernel reclaims") << "300" << true << false << completed << true;
        QTest::newRow("refused: not larger") << "50" << false << false << refused << false;
        QTest::newRow("refused: the commit") << "300" << false << true << refused << false;
        // An unreadable size still passes through Freeing and Reporting, though it fails before
        // any memory call.
        QTest::newRow("no size") << "abc" << false << false << failed << false;
    }
    void phasesOfTheRun() {
        // Every run goes Idle, Freeing, Reporting, Idle once; the closing sample, which runs
        // the level watcher inside the run, and runEnded() belong to Reporting.
        QFETCH(QString, txtMB);
        QFETCH(bool, kernel);
        QFETCH(bool, failCommit);
        QFETCH(int, end);
        QFETCH(bool, closingSample);
        using Phase = OptimizeEngine::Phase;
        RunHarness h;
        h.fake.setBacked(false);
        h.fake.setFailCommit(failCommit);
        if (kernel)
            h.fake.setKernelReclaim(FakeReclaimScript{});
        h.sample(57, 100 * MB);
        h.setStatus(40, 900 * MB);
        h.state.setTxtMB(txtMB);
        QList<Phase> phases;
        connect(&h.engine, &OptimizeEngine::phaseChanged, this,
                [&](Phase phase) { phases.append(phase); });
        QList<Phase> sampledIn;
        connect(&h.sampler, &MemorySampler::sampled, this,
                [&] { sampledIn.append(h.engine.phase()); });
        std::optional<Phase> endedIn;
        connect(&h.engine, &OptimizeEngine::runEnded, this, [&] { endedIn = h.engine.phase(); });

        h.requests.runTxtMB();
        QCOMPARE(int(h.finish()), end);

        QCOMPARE(phases, QList<Phase>({Phase::Freeing, Phase::Reporting, Phase::Idle}));
        // Only completed runs take a closing sample, and it falls in Reporting.
        QCOMPARE(sampledIn, closingSample ? QList<Phase>{Phase::Reporting} : QList<Phase>{});
        QCOMPARE(endedIn, std::optional<Phase>(Phase::Reporting));
        QCOMPARE(h.engine.phase(), Phase::Idle);
    }

    void requestsDuringTheRun_data() {
        using Origin = OptimizeEngine::Origin;
        using Phase = OptimizeEngine::Phase;
        using Answer = OptimizeEngine::Answer;
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("askedIn");
        QTest::addColumn<int>("answer");
        for (const auto phase : {Phase::Freeing, Phase::Reporting}) {
            const char* in = phase == Phase::Freeing ? "freeing" : "reporting";
            // Tray and command-line requests made mid-run wait. Watcher and window requests are
            // turned away.
            QTest::addRow("tray, %s", in)
                << int(Origin::Tray) << int(phase) << int(Answer::Waiting);
            QTest::addRow("command line, %s", in)
                << int(Origin::CommandLine) << int(phase) << int(Answer::Waiting);
            QTest::addRow("level watcher, %s", in)
                << int(Origin::Watcher) << int(phase) << int(Answer::TurnedAway);
            QTest::addRow("window, %s", in)
                << int(Origin::Window) << int(phase) << int(Answer::TurnedAway);
        }
        // When the engine is idle, a request runs at once.
        QTest::addRow("tray, idle") << int(Origin::Tray) << int(Phase::Idle) << int(Answer::Ran);
        QTest::addRow("level watcher, idle")
            << int(Origin::Watcher) << int(Phase::Idle) << int(Answer::Ran);
    }
    void requestsDuringTheRun() {
        // A waiting request runs once the run has ended, from the event loop; one turned away
        // never runs.
        QFETCH(int, origin);
        QFETCH(int, askedIn);
        QFETCH(int, answer);
        using Phase = OptimizeEngine::Phase;
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 100 * MB);
        h.state.setTxtMB(QStringLiteral("300"));
        std::optional<OptimizeEngine::Answer> answered;
        QList<Phase> ranIn;
        const auto ask = [&] {
            answered = h.engine.request(OptimizeEngine::Origin(origin),
                                        [&] { ranIn.append(h.engine.phase()); });
        };
        if (Phase(askedIn) == Phase::Idle) {
            ask();
            // An idle request runs inside request() itself.
            QCOMPARE(ranIn, QList<Phase>{Phase::Idle});
        } else {
            connect(&h.engine, &OptimizeEngine::phaseChanged, this, [&](Phase phase) {
                // Asks only once, on first entering the chosen phase.
                if (phase == Phase(askedIn) && !answered)
                    ask();
            });
            h.requests.runTxtMB();
            QCOMPARE(h.finish(), OptimizeEngine::End::Completed);
            // Nothing ran during the run itself, whatever the answer.
            QVERIFY(ranIn.isEmpty());
        }

        QCOMPARE(answered, std::optional(OptimizeEngine::Answer(answer)));
        // Waiting requests run from the event loop, in Idle. A request that has already run does
        // not run again.
        QCoreApplication::processEvents();
        const bool runs = OptimizeEngine::Answer(answer) != OptimizeEngine::Answer::TurnedAway;
        QCOMPARE(ranIn, runs ? QList<Phase>{Phase::Idle} : QList<Phase>{});
    }

    void waitingRequestsWaitForTheRunsTheyStart() {
        // Two tray requests came during a run: the first starts a run of its own, and the
        // second runs after that one has ended.
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 100 * MB);
        h.state.setTxtMB(QStringLiteral("300"));
        QStringList events;
        connect(&h.engine, &OptimizeEngine::runEnded, this,
                [&] { events.append(QStringLiteral("ended")); });
        bool asked = false;
        connect(&h.engine, &OptimizeEngine::phaseChanged, this, [&](OptimizeEngine::Phase phase) {
            // Both requests are made on the first entry to Freeing only.
            if (phase != OptimizeEngine::Phase::Freeing || asked)
                return;
            asked = true;
            // This callback starts a new run, which the second request must wait out.
            h.engine.request(OptimizeEngine::Origin::Tray, [&] {
                events.append(QStringLiteral("first"));
                h.requests.runTxtMB();
            });
            h.engine.request(OptimizeEngine::Origin::CommandLine,
                             [&] { events.append(QStringLiteral("second")); });
        });

        h.requests.runTxtMB();
        h.finish();
        QCOMPARE(events.value(0), QStringLiteral("ended"));
        // QTRY_COMPARE keeps the event loop turning until the waiting requests have run.
        QTRY_COMPARE(events.size(), 4);
        QCOMPARE(events, QStringList({"ended", "first", "ended", "second"}));
        // Two runs, each reserving its own block.
        QCOMPARE(h.callsOf("reserve"), 2);
    }

    void aRunStartedBeforeTheWaitingRequestsKeepsThemWaiting() {
        // A tray request waits for the run; that run ends, and before the event loop brings the
        // waiting requests, another run starts (as the Go button may, from the same turn of
        // the loop). They wait for that one too.
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 100 * MB);
        h.state.setTxtMB(QStringLiteral("300"));
        QStringList events;
        connect(&h.engine, &OptimizeEngine::runEnded, this,
                [&] { events.append(QStringLiteral("ended")); });
        bool second = false;
        connect(&h.engine, &OptimizeEngine::phaseChanged, this, [&](OptimizeEngine::Phase phase) {
            if (phase != OptimizeEngine::Phase::Idle || second)
                return;
            second = true;
            // Starts a second run from inside the first run's return to Idle, before the event
            // loop gets a turn.
            h.requests.runTxtMB();
            events.append(h.engine.running() ? QStringLiteral("second run")
                                             : QStringLiteral("no second run"));
        });
        h.requests.runTxtMB();
        // Made while the first run is still going, so the request waits.
        QCOMPARE(h.engine.request(OptimizeEngine::Origin::Tray,
                                  [&] { events.append(QStringLiteral("waited")); }),
                 OptimizeEngine::Answer::Waiting);

        QTRY_COMPARE(events.size(), 4);
        QCOMPARE(events, QStringList({"ended", "second run", "ended", "waited"}));
        // Two runs, two releases.
        QCOMPARE(h.callsOf("release"), 2);
    }

    void runNeverChangesTxtMB() {
        RunHarness h;
        h.fake.setBacked(false);
        h.sample(57, 1 * MB);
        // 2.5 rounds to a 2 MB block, yet the field keeps the text as typed.
        h.state.setTxtMB(QStringLiteral("2.5"));
        h.requests.runTxtMB();
        h.finish();
        QCOMPARE(h.state.txtMB(), QStringLiteral("2.5"));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, whose event loop the waiting
// requests and QTRY_COMPARE need.
QTEST_GUILESS_MAIN(TestOptimizeEngine)
#include "test_optimize_engine.moc"
