#include "RunHarness.h"
#include "RunNotifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

Q_DECLARE_METATYPE(tavlin::TrayPicture)

namespace {
const QString kBlank = QStringLiteral("   ");
constexpr std::int64_t FirstWait = LevelWatcher::FirstWaitMs;

/// A level as its field holds it: a number, or none for an empty field.
std::optional<int> setting(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

/// A harness whose rows hold a sample of `load` % and whose watcher records its requests
/// instead of running them, so that single evaluations can be looked at.
struct WatcherHarness {
    RunHarness h;
    int requests = 0;
    LevelWatcher& watcher;

    explicit WatcherHarness(int load) : watcher(h.attachWatcher()) {
        // No run is made: the evaluation goes on at once.
        h.watcher->setEmergencyRequest([this] {
            ++requests;
            return false;
        });
        h.setStatus(load, 100 * MB);
        // The sample itself evaluates; the tests start from a clean record.
        h.sampler.RefreshMemStat();
        h.state.LevelFlag = AppState::NoLevel;
        h.log.clear();
        h.tray = RecordingTray();
        requests = 0;
    }
};
} // namespace

class TestLevelWatcher : public QObject {
    Q_OBJECT
private slots:
    void levels_data() {
        QTest::addColumn<int>("load");
        QTest::addColumn<QString>("level1");
        QTest::addColumn<QString>("level3");
        QTest::addColumn<int>("freePercent");
        QTest::addColumn<TrayPicture>("picture");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("levelEntry");
        QTest::newRow("30 % free, emergency") << 70 << "30"
                                              << "70" << 30 << TrayPicture::Red << 1 << "L64";
        QTest::newRow("31 % free, between") << 69 << "30"
                                            << "70" << 31 << TrayPicture::Yellow << 2 << "";
        QTest::newRow("69 % free, between") << 31 << "30"
                                            << "70" << 69 << TrayPicture::Yellow << 2 << "";
        QTest::newRow("70 % free, optimal") << 30 << "30"
                                            << "70" << 70 << TrayPicture::Green << 3 << "L65";
        QTest::newRow("empty emergency field counts as reached")
            << 10 << ""
            << "70" << 90 << TrayPicture::Red << 1 << "L64";
        QTest::newRow("optimal level above 100 is never reached")
            << 0 << "30"
            << "101" << 100 << TrayPicture::Yellow << 2 << "";
        QTest::newRow("empty optimal field counts as reached")
            << 60 << "30"
            << "" << 40 << TrayPicture::Green << 3 << "L65";
        QTest::newRow("optimal below emergency: between them is emergency")
            << 55 << "50"
            << "40" << 45 << TrayPicture::Red << 1 << "L64";
        QTest::newRow("optimal below emergency: above both is optimal")
            << 49 << "50"
            << "40" << 51 << TrayPicture::Green << 3 << "L65";
        QTest::newRow("load of 0 % shown as an empty row: all free")
            << 0 << "30"
            << "70" << 100 << TrayPicture::Green << 3 << "L65";
        QTest::newRow("optimal equal to emergency, just above")
            << 49 << "50"
            << "50" << 51 << TrayPicture::Green << 3 << "L65";
        QTest::newRow("optimal equal to emergency, at it")
            << 50 << "50"
            << "50" << 50 << TrayPicture::Red << 1 << "L64";
    }
    void levels() {
        QFETCH(int, load);
        QFETCH(QString, level1);
        QFETCH(QString, level3);
        QFETCH(int, freePercent);
        QFETCH(TrayPicture, picture);
        QFETCH(int, flag);
        QFETCH(QString, levelEntry);
        WatcherHarness w(load);
        w.h.state.setTxt_Level1(setting(level1));
        w.h.state.setTxt_Level3(setting(level3));
        w.h.state.setCheck1(0);

        QSignalSpy freeChanged(&w.watcher, &LevelWatcher::freePercentChanged);
        const QString before = ActivityLog::timestamp();
        w.watcher.evaluate();
        const QString after = ActivityLog::timestamp();

        QCOMPARE(w.watcher.ProgressBar2(), freePercent);
        QCOMPARE(freeChanged.size(), 1);
        QCOMPARE(w.h.tray.pictures, std::vector<TrayPicture>{picture});
        QCOMPARE(w.h.state.LevelFlag, flag);
        QCOMPARE(w.h.tray.shows, 1);
        QCOMPARE(w.h.tray.calls, QStringList({"IconPicture", "ShowIcon"}));
        if (levelEntry.isEmpty()) {
            QVERIFY(w.h.log.entries().isEmpty());
        } else {
            QCOMPARE(w.h.log.entries().size(), 2);
            QCOMPARE(w.h.log.entries().at(0), kBlank);
            QVERIFY2(isTimedEntry(w.h.log.entries().at(1), levelEntry, before, after),
                     qPrintable(w.h.log.entries().at(1)));
        }
        QCOMPARE(w.requests, 0);
    }

    void repeatedEvaluation_data() {
        QTest::addColumn<int>("load");
        QTest::addColumn<TrayPicture>("picture");
        QTest::newRow("emergency") << 80 << TrayPicture::Red;
        QTest::newRow("between") << 50 << TrayPicture::Yellow;
        QTest::newRow("optimal") << 20 << TrayPicture::Green;
    }
    void repeatedEvaluation() {
        // The picture is set again; the icon and the log hear only of the change.
        QFETCH(int, load);
        QFETCH(TrayPicture, picture);
        WatcherHarness w(load);
        w.h.state.setCheck1(0);
        w.watcher.evaluate();
        const QStringList logAfterFirst = w.h.log.entries();
        w.watcher.evaluate();
        QCOMPARE(w.h.tray.pictures, std::vector<TrayPicture>({picture, picture}));
        QCOMPARE(w.h.tray.shows, 1);
        QCOMPARE(w.h.log.entries(), logAfterFirst);
    }

    void levelChangesFollowEachOther() {
        WatcherHarness w(80);
        w.h.state.setCheck1(0);
        w.h.sample(50, 100 * MB);
        w.h.sample(20, 100 * MB);
        w.h.sample(80, 100 * MB);
        QCOMPARE(w.h.state.LevelFlag, int(AppState::Emergency));
        QCOMPARE(w.h.tray.shows, 3);
        QCOMPARE(w.h.log.entries().size(), 4);
        QVERIFY(w.h.log.entries().at(1).startsWith(QLatin1String("L65 ")));
        QVERIFY(w.h.log.entries().at(3).startsWith(QLatin1String("L64 ")));
    }

    void automaticRequest_data() {
        QTest::addColumn<int>("check1");
        QTest::addColumn<int>("requests");
        QTest::newRow("checked") << 1 << 2;
        QTest::newRow("unchecked") << 0 << 0;
        QTest::newRow("greyed") << 2 << 0;
    }
    void automaticRequest() {
        // While the emergency level holds, every evaluation asks, not only the one that entered
        // the state; the request comes before the level is noted.
        QFETCH(int, check1);
        QFETCH(int, requests);
        WatcherHarness w(70);
        w.h.state.setCheck1(check1);
        QList<int> flagAtRequest;
        QList<qsizetype> logSizeAtRequest;
        w.h.watcher->setEmergencyRequest([&] {
            ++w.requests;
            flagAtRequest.append(w.h.state.LevelFlag);
            logSizeAtRequest.append(w.h.log.entries().size());
            return false;
        });
        w.watcher.evaluate();
        w.watcher.evaluate();
        QCOMPARE(w.requests, requests);
        if (requests > 0) {
            QCOMPARE(flagAtRequest, QList<int>({0, 1}));
            QCOMPARE(logSizeAtRequest, QList<qsizetype>({0, 2}));
        }
        QCOMPARE(w.h.state.LevelFlag, int(AppState::Emergency));
    }

    void noRequestAboveEmergency() {
        WatcherHarness w(69);
        w.watcher.evaluate();
        QCOMPARE(w.requests, 0);
    }

    void startUpEvaluation() {
        // Row 7 is written before the first sample: row 0 and row 2 hold no number yet. The
        // evaluation enters the emergency state, its request finds no available memory and is
        // dropped, and the header that the load writes last replaces its entries.
        RunHarness h;
        h.attachWatcher();
        h.setStatus(57, 100 * MB);

        h.sampler.showGranularity();
        QCOMPARE(h.watcher->ProgressBar2(), 0);
        QCOMPARE(h.tray.pictures, std::vector<TrayPicture>{TrayPicture::Red});
        QCOMPARE(h.state.LevelFlag, int(AppState::Emergency));
        QCOMPARE(h.state.txtMB(), QStringLiteral("1"));
        QVERIFY(h.fake.memoryCalls().empty());
        QCOMPARE(h.log.entries().size(), 2);
        QVERIFY(h.log.entries().at(1).startsWith(QLatin1String("L64 ")));

        h.sampler.RefreshMemStat();
        h.requests.Set_ComboMemory();
        h.log.clearAndWriteHeader();

        QCOMPARE(h.state.LevelFlag, int(AppState::Between));
        QCOMPARE(h.watcher->ProgressBar2(), 43);
        QCOMPARE(h.tray.pictures.back(), TrayPicture::Yellow);
        QCOMPARE(h.log.entries().size(), 4);
        QCOMPARE(h.log.entries().at(1), ActivityLog::versionEntry());
        QVERIFY(h.fake.memoryCalls().empty());
    }

    void automaticRunLiftsFreeMemory() {
        RunHarness h;
        h.fake.setBacked(false);
        h.attachWatcher();
        h.sample(20, 100 * MB);
        QCOMPARE(h.state.LevelFlag, int(AppState::Optimal));
        h.log.clear();
        h.tray = RecordingTray();
        h.memory.onCall = [&h](const QString& call) {
            if (call == QLatin1String("Release"))
                h.setStatus(40, 900 * MB);
        };

        h.sample(75, 100 * MB);

        // The run's closing sample finds 60 % free (between); the evaluation that asked for
        // the run then notes the emergency level after the run's entries.
        const QStringList& log = h.log.entries();
        QCOMPARE(log.size(), 10);
        QCOMPARE(log.at(0), kBlank);
        QVERIFY(log.at(1).startsWith(QLatin1String("L62 ")));
        QCOMPARE(log.at(2), QStringLiteral("L60 75 %"));
        QCOMPARE(log.at(3), QStringLiteral("L30 104,857,600 Bytes"));
        QCOMPARE(log.at(4), QStringLiteral("L206"));
        QVERIFY(log.at(5).startsWith(QLatin1String("L63 ")));
        QCOMPARE(log.at(6), QStringLiteral("L61 40 %"));
        QVERIFY(log.at(7).startsWith(QLatin1String("L196 ")));
        QCOMPARE(log.at(8), kBlank);
        QVERIFY(log.at(9).startsWith(QLatin1String("L64 ")));
        QCOMPARE(h.state.txtMB(), QStringLiteral("356"));
        QCOMPARE(h.callsOf("reserve"), 1);
        QCOMPARE(h.state.LevelFlag, int(AppState::Emergency));
        // The icon shows what the last nested evaluation set.
        QCOMPARE(h.tray.pictures.front(), TrayPicture::Red);
        QCOMPARE(h.tray.pictures.back(), TrayPicture::Yellow);
        QCOMPARE(h.tray.calls.last(), QStringLiteral("ShowIcon"));
        QCOMPARE(h.tray.shows, 2);
        QCOMPARE(h.watcher->ProgressBar2(), 60);

        // The next sample sets the real state.
        h.sample(41, 900 * MB);
        QCOMPARE(h.state.LevelFlag, int(AppState::Between));
        QCOMPARE(h.log.entries().size(), 10);
    }

    void nestedEmergencyRequestDropped() {
        RunHarness h;
        h.fake.setBacked(false);
        h.attachWatcher();
        h.sample(20, 100 * MB);
        h.log.clear();
        h.memory.onCall = [&h](const QString& call) {
            if (call == QLatin1String("Release"))
                h.setStatus(80, 50 * MB);
        };

        h.sample(75, 100 * MB);

        // The closing sample still finds the emergency level; its request is dropped, so one
        // run only, and the nested evaluation notes the level inside the run.
        QCOMPARE(h.callsOf("reserve"), 1);
        QCOMPARE(h.state.txtMB(), QStringLiteral("356"));
        const QStringList& log = h.log.entries();
        QCOMPARE(log.size(), 11);
        QCOMPARE(log.at(4), QStringLiteral("L206"));
        QCOMPARE(log.at(5), kBlank);
        QVERIFY(log.at(6).startsWith(QLatin1String("L64 ")));
        QVERIFY(log.at(7).startsWith(QLatin1String("L63 ")));
        QCOMPARE(log.at(8), QStringLiteral("L61 80 %"));
        QVERIFY(log.at(9).startsWith(QLatin1String("L196 ")));
        // The run lost memory: the next automatic one waits.
        QCOMPARE(log.at(10), QStringLiteral("L209 30"));
        QCOMPARE(h.state.LevelFlag, int(AppState::Emergency));
        QVERIFY(!h.engine.running());
        QVERIFY(h.timerGraph.isActive());
    }
    void refusedEmergencyRunsPause_data() {
        QTest::addColumn<int>("check1");
        QTest::addColumn<int>("refusals");
        // Refused at 0 s, waits 30 s, refused again at 30 s, then waits 60 s.
        QTest::newRow("automatic optimisation on") << 1 << 2;
        QTest::newRow("automatic optimisation off") << 0 << 0;
    }
    void refusedEmergencyRunsPause() {
        // Every commit refused, as on a machine without swap: a minute at the emergency level,
        // one sample a second, each changing several rows.
        QFETCH(int, check1);
        QFETCH(int, refusals);
        RunHarness h;
        h.fake.setBacked(false);
        h.fake.setFailCommit(true);
        LevelWatcher& watcher = h.attachWatcher();
        std::int64_t now = 0;
        watcher.setClock([&now] { return now; });
        h.state.setCheck1(check1);

        for (int second = 0; second < 60; ++second) {
            now = second * 1000 + 5;
            h.sample(75 + second % 2, (100 + second) * MB);
        }

        QCOMPARE(h.log.entries().count(QStringLiteral("L94")), refusals);
        QCOMPARE(h.callsOf("commit"), refusals);
        QCOMPARE(h.window.busyChanges, 2 * refusals);
        // Requests of the user are not paused.
        h.state.setTxtMB(QStringLiteral("300"));
        h.requests.cbFree_Click();
        h.finish();
        QCOMPARE(h.callsOf("commit"), refusals + 1);
    }

    void waitOutlastsTheLevelLeaving_data() {
        QTest::addColumn<int>("leaveLoad");
        QTest::newRow("back through the between state") << 50;
        QTest::newRow("back through the optimal state") << 20;
        QTest::newRow("never left") << 80;
    }
    void waitOutlastsTheLevelLeaving() {
        // A load that hovers at the emergency level must not ask at every return.
        QFETCH(int, leaveLoad);
        RunHarness h;
        h.fake.setBacked(false);
        h.fake.setFailReserve(true);
        LevelWatcher& watcher = h.attachWatcher();
        std::int64_t now = 0;
        watcher.setClock([&now] { return now; });

        h.sample(75, 100 * MB);
        now = 1000;
        h.sample(leaveLoad, 101 * MB);
        now = 2000;
        h.sample(76, 102 * MB);
        QCOMPARE(h.log.entries().count(QStringLiteral("L94")), 1);
        now = FirstWait;
        h.sample(77, 103 * MB);
        QCOMPARE(h.log.entries().count(QStringLiteral("L94")), 2);
    }

    void runsThatDoNotHelpWaitLongerEachTime() {
        // Every run completes and frees nothing the user sees (the kernel dropped cache, say),
        // at the emergency level for an hour, one sample a second: the waits double from 30 s
        // to 15 minutes, the log says each, and the whole series notifies once.
        RunHarness h;
        h.fake.setBacked(false);
        RecordingNotifications notifications;
        RunNotifier notifier(h.engine, h.state, h.language, notifications);
        LevelWatcher& watcher = h.attachWatcher();
        notifier.setAutomaticRunsWaiting([&] { return watcher.waiting(); });
        std::int64_t now = 0;
        watcher.setClock([&now] { return now; });
        QList<int> ranAt;
        connect(&h.engine, &OptimizeEngine::runEnded, this, [&] { ranAt.append(int(now / 1000)); });

        for (int second = 0; second <= 3700; ++second) {
            now = second * 1000;
            h.sample(75 + second % 2, (100 + second % 2) * MB);
        }

        QCOMPARE(ranAt, (QList<int>{0, 30, 90, 210, 450, 930, 1830, 2730, 3630}));
        QStringList waits;
        for (const QString& entry : h.log.entries())
            if (entry.startsWith(QLatin1String("L209 ")))
                waits.append(entry);
        QCOMPARE(waits, (QStringList{"L209 30", "L209 60", "L209 120", "L209 240", "L209 480",
                                     "L209 900", "L209 900", "L209 900", "L209 900"}));
        QCOMPARE(notifications.notices.size(), 1u);
        QVERIFY(watcher.waiting());

        // A run that helps ends the wait: it notifies, and the next run comes at the next
        // sample. That one frees nothing again and opens a new series with its notice.
        h.memory.onCall = [&](const QString& call) {
            if (call == QLatin1String("Release"))
                h.setStatus(60, 400 * MB);
        };
        now = 4530 * 1000;
        h.sample(75, 102 * MB);
        QVERIFY(!watcher.waiting());
        h.memory.onCall = nullptr;
        now += 1000;
        h.sample(76, 101 * MB);
        QCOMPARE(ranAt.mid(9), (QList<int>{4530, 4531}));
        QCOMPARE(notifications.notices.size(), 3u);
        QCOMPARE(h.log.entries().count(QStringLiteral("L209 30")), 2);
        QVERIFY(watcher.waiting());
    }

    void failedEmergencyRunPauses() {
        // The failure exit (here: memory runs out once the block is committed) makes the
        // watcher wait as a refusal does; a run that helps does not.
        RunHarness h;
        h.fake.setBacked(false);
        LevelWatcher& watcher = h.attachWatcher();
        std::int64_t now = 0;
        watcher.setClock([&now] { return now; });
        bool fail = true;
        std::int64_t available = 100 * MB;
        h.memory.onCall = [&](const QString& call) {
            if (fail && call == QLatin1String("Commit"))
                throw std::bad_alloc();
            // Each completed block raises the available memory by 200 MB.
            if (call == QLatin1String("Release"))
                h.setStatus(70, available += 200 * MB);
        };

        h.sample(75, available);
        QCOMPARE(h.callsOf("commit"), 1);
        now = FirstWait - 1;
        h.sample(76, available += MB);
        QCOMPARE(h.callsOf("commit"), 1);

        fail = false;
        now = FirstWait;
        h.sample(75, available = 102 * MB);
        QCOMPARE(h.callsOf("commit"), 2);
        now += 1000;
        h.sample(76, available = 103 * MB);
        QCOMPARE(h.callsOf("commit"), 3);
        QVERIFY(!h.engine.running());
    }
};

QTEST_GUILESS_MAIN(TestLevelWatcher)
#include "test_level_watcher.moc"
