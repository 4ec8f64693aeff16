#include "FakePlatform.h"
#include "RecordingPorts.h"
#include "RunHarness.h"
#include "TavlinApp.h"
#include "TrayMenu.h"
#include "TestSupport.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace tavlin;
using namespace tavlin::test;

/// The optimisation parts as the whole program wires them: the size list built at the main
/// window's load, and the level watcher's emergency request reaching FreeMemory.
class TestAppOptimize : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void loadBuildsSizeListAndEmergencyRuns() {
        QTemporaryDir dir;
        QVERIFY(
            writeFile(dir.filePath(QStringLiteral("LANGUAGE.DRV")),
                      readFile(sourceDir() +
                               QStringLiteral("/tests/fixtures/numbered-language/LANGUAGE.DRV"))));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));

        FakePlatform fake;
        FakeMemoryServices& memory = *fake.memory;
        memory.setBacked(false);
        MemoryStatus status;
        status.dwMemoryLoad = 57;
        status.dwTotalPhys = 1024LL * 1048576;
        status.dwAvailPhys = 100LL * 1048576;
        memory.setStatus(status);
        RecordingMessages messages;
        RecordingProcess process;
        TavlinApp app(fake.take(), messages, process);

        app.startup().ensureMainLoaded();
        QCOMPARE(app.runPanel().Combo1, QStringList({"8", "16", "32", "64", "128", "256", "512"}));
        QCOMPARE(app.log().entries().size(), 4);

        // 25 % free, automatic optimisation on by default: the sample's evaluation asks.
        status.dwMemoryLoad = 75;
        memory.setStatus(status);
        app.sampler().RefreshMemStat();
        QCOMPARE(app.state().txtMB(), QStringLiteral("356"));
        QCOMPARE(memory.memoryCalls().front().size, 356LL * 1048576);
        QVERIFY(app.log().entries().contains(QStringLiteral("L61 75 %")));
        QVERIFY(!app.engine().running());

        QDir::setCurrent(previous);
    }
    void trayRequestDuringARunWaitsForItsEnd() {
        // While a run writes its block the window stays alive, and a tray host that talks over
        // D-Bus still reaches the menu: a quick size asked for then starts its run only after.
        QTemporaryDir dir;
        QVERIFY(
            writeFile(dir.filePath(QStringLiteral("LANGUAGE.DRV")),
                      readFile(sourceDir() +
                               QStringLiteral("/tests/fixtures/numbered-language/LANGUAGE.DRV"))));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));

        FakeMemoryServices fake;
        fake.setBacked(false);
        MemoryStatus status;
        status.dwMemoryLoad = 57;
        status.dwTotalPhys = 1024 * MB;
        status.dwAvailPhys = 100 * MB;
        fake.setStatus(status);
        QStringList journal;
        auto memory = std::make_unique<JournalingMemory>(fake, journal);
        JournalingMemory& journaling = *memory;
        Platform platform{std::move(memory), std::make_unique<FakeInstanceLock>(),
                          std::make_unique<FakeOsInfo>()};
        RecordingMessages messages;
        RecordingProcess process;
        TavlinApp app(std::move(platform), messages, process);
        app.startup().ensureMainLoaded();
        journal.clear();

        // At the commit, on the work's thread: the tray asks, and the work goes on only once
        // the GUI thread has taken the request.
        std::atomic<bool> asked{false};
        bool runningWhenAsked = false;
        journaling.onCall = [&](const QString& call) {
            if (call != QLatin1String("Commit") || asked.load())
                return;
            QMetaObject::invokeMethod(
                &app.trayMenu(),
                [&] {
                    runningWhenAsked = app.engine().running();
                    emit app.trayMenu().quickSizeRequested(0);
                    asked = true;
                },
                Qt::QueuedConnection);
            for (int i = 0; i < 500 && !asked.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        app.state().setTxtMB(QStringLiteral("200"));
        app.requests().cbFree_Click();

        QVERIFY(asked.load());
        QVERIFY(runningWhenAsked);
        QCOMPARE(journal.count(QStringLiteral("Reserve")), 1);
        QTRY_COMPARE(journal.count(QStringLiteral("Reserve")), 2);
        QVERIFY(journal.lastIndexOf(QStringLiteral("Reserve")) >
                journal.indexOf(QStringLiteral("Release")));
        QCOMPARE(fake.memoryCalls().back().size, 0);
        QCOMPARE(fake.memoryCalls().at(fake.memoryCalls().size() - 4).size, 108 * MB);
        QCOMPARE(app.state().TrayOptimize, QStringLiteral("0"));

        QDir::setCurrent(previous);
    }
};

QTEST_MAIN(TestAppOptimize)
#include "test_app_optimize.moc"
