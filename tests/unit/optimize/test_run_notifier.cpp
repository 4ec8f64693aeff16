/*
 * Checks the notice that RunNotifier raises after a run, for each way of starting a run, each
 * outcome and the quiet preference. The notifier is built on the harness's engine, state and
 * language. It hands each notice (title, text, warning flag) to a RecordingNotifications that
 * keeps them, so each test counts the notices and compares the first one.
 */
#include "RunHarness.h"
#include "RunNotifier.h"

#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

class TestRunNotifier : public QObject {
    Q_OBJECT
private slots:
    // Each row gives how the run starts, whether the reserve fails, whether quiet is on, the
    // expected notice and whether a largest holder is offered. A completed run is titled L197 and
    // a refused one L198 with the warning flag set. Go yields a notice only for a completed run,
    // and quiet suppresses every notice.
    void noticeAfterARun_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("refuseReserve");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QString>("title"); // empty: no notice
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("largest"); // the system names a largest holder of memory
        // The freed figure follows from the samples: 1 MB available at 57 % before the run and 900
        // MB at 40 % after Release, so 899 MB freed.
        const QString freed = QStringLiteral("L196 899 MB, 57 % -> 40 %");
        // Only the automatic runs name the largest holder: the user asked for the others.
        const QString named = QStringLiteral("\nL212 firefox 3,210");
        // The holder's 3210 MB appears as 3,210 in the text. Of the rows that offer a holder, only
        // the emergency ones append it; the tray row leaves it out.
        QTest::newRow("emergency, completed, a largest holder")
            << "emergency" << false << false << "L197" << freed + named << false << true;
        QTest::newRow("emergency, refused, a largest holder")
            << "emergency" << true << false << "L198" << QStringLiteral("L94") + named << true
            << true;
        QTest::newRow("tray, completed, a largest holder")
            << "tray" << false << false << "L197" << freed << false << true;
        QTest::newRow("Go, completed")
            << "go" << false << false << "L197" << freed << false << false;
        QTest::newRow("tray, completed")
            << "tray" << false << false << "L197" << freed << false << false;
        QTest::newRow("emergency, completed")
            << "emergency" << false << false << "L197" << freed << false << false;
        // The panel shows a refusal under the Go button already.
        QTest::newRow("Go, refused") << "go" << true << false << ""
                                     << "" << false << false;
        QTest::newRow("Go, not larger than available") << "go small" << false << false << ""
                                                       << "" << false << false;
        QTest::newRow("tray, refused") << "tray" << true << false << "L198"
                                       << "L94" << true << false;
        QTest::newRow("emergency, refused") << "emergency" << true << false << "L198"
                                            << "L94" << true << false;
        // A size that is no size ends without a run to tell of.
        QTest::newRow("Go, no size") << "go none" << false << false << ""
                                     << "" << false << false;
        QTest::newRow("quiet, completed") << "tray" << false << true << ""
                                          << "" << false << false;
        QTest::newRow("quiet, refused") << "emergency" << true << true << ""
                                        << "" << false << false;
    }

    void noticeAfterARun() {
        QFETCH(QString, request);
        QFETCH(bool, refuseReserve);
        QFETCH(bool, quiet);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, warning);
        QFETCH(bool, largest);
        RunHarness h;
        RecordingNotifications notifications;
        RunNotifier notifier(h.engine, h.state, h.language, notifications);
        if (largest)
            notifier.setLargestHolder([] {
                return std::optional<MemoryHolder>({"firefox", 3210 * MB});
            });
        // The quiet flag goes in as the second field of Preferences, after a false first field.
        h.state.setPreferences(Preferences{false, quiet});
        // Only 1 MB is available, so a request has to ask for more than 1 MB to run.
        h.sample(57, 1 * MB);
        h.fake.setFailReserve(refuseReserve);
        // The memory that the run frees shows in the closing sample.
        h.memory.onCall = [&h](const QString& call) {
            if (call == QLatin1String("Release"))
                h.setStatus(40, 900 * MB);
        };

        // "go none" types "abc", which is no size; "go small" types 1, which is not above the 1 MB
        // available; "go" types 2. The tray uses index 0, 8 MB on top of what is available. The
        // emergency request sets Text1 to 2, asking for 1 + 2 = 3 MB.
        if (request.startsWith(QLatin1String("go"))) {
            h.state.setTxtMB(request == QLatin1String("go none")    ? QStringLiteral("abc")
                             : request == QLatin1String("go small") ? QStringLiteral("1")
                                                                    : QStringLiteral("2"));
            h.requests.cbFree_Click();
        } else if (request == QLatin1String("tray")) {
            h.requests.trayQuickSize(0);
        } else {
            h.state.setText1(2);
            QVERIFY(h.requests.FreeMemory());
        }
        h.finish();

        // An empty title means that no notice may be raised at all; otherwise exactly one must be
        // raised.
        if (title.isEmpty()) {
            QCOMPARE(notifications.notices.size(), std::size_t(0));
            return;
        }
        QCOMPARE(notifications.notices.size(), std::size_t(1));
        QCOMPARE(notifications.notices[0].title, title);
        QCOMPARE(notifications.notices[0].text, text);
        QCOMPARE(notifications.notices[0].warning, warning);
    }
};

QTEST_GUILESS_MAIN(TestRunNotifier)
#include "test_run_notifier.moc"
