/*
 * Drives Startup through a fixture whose hooks and recording ports write step names into one
 * shared journal, while the fake platform keeps its own call journal. Each test builds a fresh
 * Fixture, calls make() and then run(), and compares the order of steps. The cases are the
 * first-instance sequence, a single main load, the ending chosen by the first-run marker and the
 * start-minimised setting, and the refusal of a second instance.
 */
#include "FakePlatform.h"
#include "RecordingPorts.h"
#include "Startup.h"

#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// A start-up over the fake platform whose every step writes its name into one journal,
/// next to the platform calls and the window, message and process ports.
struct Fixture {
    FakePlatform fake;
    // Declared after fake so that it is initialised from it; the tests still read fake.journal and
    // set fake.instance after the take.
    Platform platform = fake.take();
    QStringList journal;
    RecordingWindow window;
    RecordingMessages messages;
    RecordingProcess process;
    bool check3 = false;
    bool marker = false;

    // The ports hold a pointer to this fixture's journal and the hooks capture this, so a Fixture
    // must stay where it was built while its Startup runs.
    Fixture() {
        window.journal = &journal;
        messages.journal = &journal;
        process.journal = &journal;
    }

    Startup make() {
        Startup::Hooks hooks;
        for (int i = 0; i < 9; ++i)
            hooks.mainLoad[i] = [this, i] { journal.append(QStringLiteral("M%1").arg(i + 1)); };
        hooks.alreadyRunningText = [] { return QStringLiteral("(104) already running"); };
        hooks.loadOptions = [this] { journal.append(QStringLiteral("Options_Load")); };
        hooks.startAutomaticRuns = [this] { journal.append(QStringLiteral("AutomaticRuns")); };
        // Read through this at call time, so the values set on the fixture before run() decide the
        // ending.
        hooks.startMinimised = [this] { return check3; };
        hooks.firstRunMarkerExists = [this] { return marker; };
        hooks.showLanguageChooser = [this] { journal.append(QStringLiteral("Chooser")); };
        hooks.beforeRefusalEnd = [this] { journal.append(QStringLiteral("RemoveIcon")); };
        return Startup(platform, window, messages, process, std::move(hooks));
    }

    /// Platform calls and step names in the order they happened.
    QStringList calls() const {
        QStringList all;
        for (const auto& call : *fake.journal)
            all.append(QString::fromStdString(call));
        // All platform calls come first as one block, followed by the step journal.
        return all + journal;
    }
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void firstInstanceOrder() {
        Fixture f;
        Startup startup = f.make();
        startup.run();
        QCOMPARE(*f.fake.journal, (CallJournal{"PrepareDesktop", "InstanceTest"}));
        // Automatic runs start once the saved options are read, not before.
        QCOMPARE(f.journal, (QStringList{"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9",
                                         "Options_Load", "AutomaticRuns", "Show"}));
        QVERIFY(startup.mainLoaded());
    }

    void mainLoadRunsOnce() {
        Fixture f;
        Startup startup = f.make();
        startup.run();
        // Called after run() has already loaded the main window, it must not run the nine load
        // steps again.
        startup.ensureMainLoaded();
        QCOMPARE(f.journal.count(QStringLiteral("M1")), 1);
    }

    void result_data() {
        QTest::addColumn<bool>("marker");
        QTest::addColumn<bool>("check3");
        QTest::addColumn<QStringList>("tail");
        QTest::addColumn<bool>("shown");
        QTest::newRow("normal start") << false << false << QStringList{"Show"} << true;
        QTest::newRow("start minimised") << false << true << QStringList{"HideToTray"} << false;
        // With the marker present the window is first shown or hidden to the tray as usual, then
        // hidden again before the chooser, so it ends up not shown.
        QTest::newRow("first run")
            << true << false << QStringList{"Show", "Hide", "Chooser"} << false;
        QTest::newRow("first run minimised")
            << true << true << QStringList{"HideToTray", "Hide", "Chooser"} << false;
    }
    void result() {
        QFETCH(bool, marker);
        QFETCH(bool, check3);
        QFETCH(QStringList, tail);
        QFETCH(bool, shown);
        Fixture f;
        f.marker = marker;
        f.check3 = check3;
        Startup startup = f.make();
        startup.run();
        // Everything after AutomaticRuns is the tail; in a normal start the journal has 12
        // entries, AutomaticRuns is at index 10, so mid(11) gives {Show}.
        const qsizetype afterOptions = f.journal.indexOf(QStringLiteral("AutomaticRuns")) + 1;
        QCOMPARE(f.journal.mid(afterOptions), tail);
        QCOMPARE(f.window.shown, shown);
    }

    void secondInstanceRefused() {
        Fixture f;
        f.fake.instance->setOtherInstance(true);
        Startup startup = f.make();
        // A refused start leaves run() by throwing ProcessEnded after End has been journalled, so
        // no options are read and no automatic runs start.
        QVERIFY_THROWS_EXCEPTION(ProcessEnded, startup.run());
        QCOMPARE(f.journal, (QStringList{"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9",
                                         "MessageBox", "RemoveIcon", "End"}));
        QCOMPARE(f.messages.boxes.size(), size_t(1));
        QCOMPARE(f.messages.boxes.front().icon, MessageIcon::Error);
        QCOMPARE(f.messages.boxes.front().text, QStringLiteral("(104) already running"));
        QVERIFY(!f.window.shown);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
