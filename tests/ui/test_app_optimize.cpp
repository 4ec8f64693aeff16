#include "FakePlatform.h"
#include "RecordingPorts.h"
#include "TavlinApp.h"
#include "TestSupport.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_MAIN(TestAppOptimize)
#include "test_app_optimize.moc"
