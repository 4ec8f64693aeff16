// After the system ended a program because memory ran out: the kernel's counter and a guard's
// reports become log entries and notices, each kill once.

#include "ActivityLog.h"
#include "AppState.h"
#include "FakePlatform.h"
#include "KillWatch.h"
#include "LanguageTable.h"
#include "RecordingPorts.h"
#include "TestSupport.h"

#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

namespace {

const QString kManager = QStringLiteral("/user.slice/user-1000.slice/user@1000.service");
// A child of kManager; a reading that switches to it is taken as a new base rather than as a rise.
const QString kOther = QStringLiteral("/user.slice/user-1000.slice/user@1000.service/app.slice");

/// The watch over the fake counter, with the numbered language ("L226", "L227 %1") and a
/// clock that the test moves.
struct Rig {
    // The fake whose count setReading changes and whose report() stands for a guard's report of a
    // kill.
    FakeOomKills kills;
    AppState state;
    ActivityLog log;
    LanguageTable language;
    RecordingNotifications notices;
    // The watch reads the time through the lambda below; tests add to this value to put a counter
    // rise inside or outside KillWatch::SameKillMs after a report.
    qint64 nowMs = 100000;
    // Declared after every member it refers to, because members are constructed in declaration
    // order.
    KillWatch watch{&kills, state, log, language, notices, [this] { return nowMs; }};

    explicit Rig(bool quiet = false) {
        // With the numbered language, entries compare as line keys: EndedLine reads "L227 %1", and
        // %1 takes the unit name.
        language.Set_Language(sourceDir() + QStringLiteral("/tests/fixtures/numbered-language"));
        // Stops the whole run when the fixture path from sourceDir() does not resolve.
        if (language.lines().value(KillWatch::EndedLine) != QStringLiteral("L227 %1"))
            qFatal("numbered language fixture not found; run the test through CTest");
        Preferences preferences;
        // Quiet rigs are expected to log every kill but send no notice.
        preferences.quietNotifications = quiet;
        state.setPreferences(preferences);
    }
    /// "group:kills" ("" for the machine's counter), or "none" for a reading that fails.
    void setReading(const QString& reading) {
        // The fake then reports no count, as a failed reading does.
        if (reading == QLatin1String("none")) {
            kills.setCount(std::nullopt);
            return;
        }
        // The split is at the last colon, so ":41" gives colon 0, an empty group and 41 kills, and
        // "/a:b:3" gives group "/a:b" and 3.
        const qsizetype colon = reading.lastIndexOf(QLatin1Char(':'));
        kills.setCount(
            OomKillCount{reading.left(colon).toStdString(), reading.mid(colon + 1).toLongLong()});
    }
    // Notice texts in the order the notices were sent.
    QStringList bodies() const {
        QStringList list;
        for (const auto& notice : notices.notices)
            list << notice.text;
        return list;
    }
};

// n copies of entry; an n of 0 gives an empty list.
QStringList times(int n, const QString& entry) {
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << entry;
    return list;
}

} // namespace

class TestKillWatch : public QObject {
    Q_OBJECT
private slots:
    void counterReadings_data() {
        QTest::addColumn<QStringList>("readings"); // the first is the base that start() takes
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("bodies"); // of the notices, in order

        const QString group = kManager + ":";
        const QString named = QStringLiteral("L227 user@1000.service");
        const QString unit = QStringLiteral("user@1000.service");
        // Each kill since the base gets its own entry, but each look sends at most one notice; 0
        // to 3 gives three entries and one notice whose body is the unit name.
        QTest::newRow("rises by one")
            << QStringList{group + "2", group + "3"} << QStringList{named} << QStringList{unit};
        QTest::newRow("rises by three: three entries, one notice")
            << QStringList{group + "0", group + "3"} << times(3, named) << QStringList{unit};
        QTest::newRow("rises twice")
            << QStringList{group + "0", group + "1", group + "1", group + "2"} << times(2, named)
            << QStringList{unit, unit};
        // A count that stays the same writes nothing.
        QTest::newRow("stays") << QStringList{group + "4", group + "4", group + "4"}
                               << QStringList() << QStringList();
        // 5 then 1: the lower count becomes the base, so the step from 1 to 2 counts as one kill.
        QTest::newRow("goes backwards: a new base, then a rise from there")
            << QStringList{group + "5", group + "1", group + "2"} << QStringList{named}
            << QStringList{unit};
        // An empty group gives the bare "L226" entry and a notice with an empty body.
        QTest::newRow("the machine's counter names no group")
            << QStringList{":40", ":41"} << QStringList{"L226"} << QStringList{""};
        QTest::newRow("another group: a new base")
            << QStringList{group + "4", kOther + ":6", kOther + ":7"}
            << QStringList{"L227 app.slice"} << QStringList{"app.slice"};
        QTest::newRow("from the group to the machine: a new base")
            << QStringList{group + "4", ":90", ":91"} << QStringList{"L226"} << QStringList{""};
        // A failed reading between 4 and 5 leaves the base at 4, so one kill is counted.
        QTest::newRow("a failed reading keeps the base")
            << QStringList{group + "4", "none", group + "5"} << QStringList{named}
            << QStringList{unit};
        QTest::newRow("no base at the start: the first reading is the base")
            << QStringList{"none", group + "4", group + "5"} << QStringList{named}
            << QStringList{unit};
        // A rise of 1000000000 is capped at MaxEntriesPerLook entries and still sends one notice.
        QTest::newRow("a huge rise writes a bounded number of entries")
            << QStringList{group + "0", group + "1000000000"}
            << times(KillWatch::MaxEntriesPerLook, named) << QStringList{unit};
    }

    void counterReadings() {
        QFETCH(QStringList, readings);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, bodies);
        Rig rig;
        // takeFirst removes the base, so the loop below feeds only the later readings.
        rig.setReading(readings.takeFirst());
        rig.watch.start();
        QVERIFY(rig.watch.watching());
        for (const QString& reading : readings) {
            rig.setReading(reading);
            // look() is called directly for each reading, so no timer has to fire.
            rig.watch.look();
        }
        QCOMPARE(rig.log.entries(), entries);
        QCOMPARE(rig.bodies(), bodies);
        // Whatever the group, each notice has the "L226" title and is a warning.
        for (const auto& notice : rig.notices.notices) {
            QCOMPARE(notice.title, QStringLiteral("L226"));
            QVERIFY(notice.warning);
        }
    }

    void reportNamesTheUnit_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("body"); // "-": no notice
        // Only the scope's last path element is expected in the entry and the body.
        const QString firefox = kManager + "/app.slice/app-firefox-1234.scope";
        QTest::newRow("a unit") << firefox << false << "L227 app-firefox-1234.scope"
                                << "app-firefox-1234.scope";
        QTest::newRow("quiet: the entry without the notice")
            << firefox << true << "L227 app-firefox-1234.scope"
            << "-";
        // A trailing slash is ignored when taking the last element.
        QTest::newRow("a slash at the end")
            << "/system.slice/x.service/" << false << "L227 x.service"
            << "x.service";
        // The newline and U+2028 each become a blank in both the entry and the body.
        QTest::newRow("control characters shown as blanks")
            << "/system.slice/a\nb\u2028c.service" << false << "L227 a b c.service"
            << "a b c.service";
        // An empty group and the root "/" both fall back to the unnamed "L226" entry.
        QTest::newRow("no group named") << "" << false << "L226"
                                        << "";
        QTest::newRow("the root") << "/" << false << "L226"
                                  << "";
    }

    void reportNamesTheUnit() {
        QFETCH(QString, group);
        QFETCH(bool, quiet);
        QFETCH(QString, entry);
        QFETCH(QString, body);
        Rig rig(quiet);
        rig.watch.start();
        // report() returns true only once the watch has started; readsOnlyOnceStarted shows false
        // before that.
        QVERIFY(rig.kills.report(group.toStdString()));
        QCOMPARE(rig.log.entries(), QStringList{entry});
        QCOMPARE(rig.bodies(), body == "-" ? QStringList() : QStringList{body});
    }

    void quietCounterKeepsTheEntries() {
        // Quiet with the counter: 1 to 3 logs two entries but sends no notice.
        Rig rig(true);
        rig.setReading(kManager + ":1");
        rig.watch.start();
        rig.setReading(kManager + ":3");
        rig.watch.look();
        QCOMPARE(rig.log.entries(), times(2, QStringLiteral("L227 user@1000.service")));
        QVERIFY(rig.notices.notices.empty());
    }

    void riseAfterAReportIsTheSameKill_data() {
        QTest::addColumn<int>("reports");
        QTest::addColumn<qint64>("afterMs"); // from the last report to the counter's rise
        QTest::addColumn<int>("rise");
        QTest::addColumn<int>("counterEntries"); // the counter's, after the reports' own
        QTest::newRow("one report, one kill soon after") << 1 << qint64(1000) << 1 << 0;
        // A rise exactly SameKillMs after the report still counts as the same kill; one
        // millisecond later it is a kill of its own.
        QTest::newRow("at the end of the window") << 1 << qint64(KillWatch::SameKillMs) << 1 << 0;
        QTest::newRow("after the window: another kill")
            << 1 << qint64(KillWatch::SameKillMs + 1) << 1 << 1;
        // Rise 3 within the window: one kill matches the report, and the other two are logged
        // under kManager.
        QTest::newRow("one report, three kills") << 1 << qint64(1000) << 3 << 2;
        // One rise matches one of the two reports, so only the reports' two entries appear.
        QTest::newRow("two reports, one kill") << 2 << qint64(1000) << 1 << 0;
    }

    void riseAfterAReportIsTheSameKill() {
        QFETCH(int, reports);
        QFETCH(qint64, afterMs);
        QFETCH(int, rise);
        QFETCH(int, counterEntries);
        Rig rig;
        rig.setReading(kManager + ":10");
        rig.watch.start();
        for (int i = 0; i < reports; ++i)
            QVERIFY(rig.kills.report((kOther + "/app-x.scope").toStdString()));
        // Advanced only after every report, so afterMs is measured from the last one.
        rig.nowMs += afterMs;
        rig.setReading(kManager + ":" + QString::number(10 + rise));
        rig.watch.look();
        // The reports' entries are logged first, followed by whatever the counter adds.
        QCOMPARE(rig.log.entries(), times(reports, QStringLiteral("L227 app-x.scope")) +
                                        times(counterEntries, "L227 user@1000.service"));
    }

    void matchedReportsAreUsedUp() {
        // A rise takes the report it matched: the next rise is a kill of its own.
        Rig rig;
        // Base 0; the step to 1 matches the report on a.service, and the step to 2 finds no report
        // left and is named after kManager.
        rig.setReading(kManager + ":0");
        rig.watch.start();
        QVERIFY(rig.kills.report("/system.slice/a.service"));
        rig.setReading(kManager + ":1");
        rig.watch.look();
        rig.setReading(kManager + ":2");
        rig.watch.look();
        QCOMPARE(rig.log.entries(), (QStringList{"L227 a.service", "L227 user@1000.service"}));
    }

    void nothingToWatch() {
        // A system that tells of no kills: the watch never reads, and nothing is written.
        AppState state;
        ActivityLog log;
        LanguageTable language;
        RecordingNotifications notices;
        // With no kill source, start() and look() are expected to read nothing and write nothing.
        KillWatch watch(nullptr, state, log, language, notices);
        watch.start();
        watch.look();
        QVERIFY(!watch.watching());
        QVERIFY(log.entries().isEmpty());
    }

    void readsOnlyOnceStarted() {
        Rig rig;
        rig.setReading(kManager + ":1");
        // Before start(), nothing has been read and report() is refused.
        QVERIFY(!rig.watch.watching());
        QCOMPARE(rig.kills.reads(), 0);
        QVERIFY(!rig.kills.report("/a.scope")); // no one listens before the start
        rig.watch.start();
        // A second start() must not take a new base; the read count stays at 1.
        rig.watch.start();
        QCOMPARE(rig.kills.reads(), 1); // the base, once
    }
};

QTEST_GUILESS_MAIN(TestKillWatch)
#include "test_kill_watch.moc"
