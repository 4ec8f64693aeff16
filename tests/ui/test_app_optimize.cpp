#include "AppFixture.h"
#include "CaptionText.h"
#include "FakePlatform.h"
#include "MainWindow.h"
#include "RecordingPorts.h"
#include "RunHarness.h"
#include "TavlinApp.h"
#include "TestSupport.h"
#include "TrayMenu.h"
#include "TrayPictures.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace tavlin;
using namespace tavlin::test;

Q_DECLARE_METATYPE(tavlin::TrayPicture)

namespace {

/// The whole program over the fake platform with the numbered language file, its main window
/// loaded; memory calls are recorded, not backed. The machine has `totalMB` of memory, 100 MB
/// of it available, at a load of 57 %.
struct LoadedApp {
    FakePlatform fake;
    FakeMemoryServices& memory = *fake.memory;
    MemoryStatus status;
    RecordingMessages messages;
    RecordingProcess process;
    std::unique_ptr<TavlinApp> app;

    explicit LoadedApp(qint64 totalMB = 1024) {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("LANGUAGE.DRV")),
                  readFile(sourceDir() +
                           QStringLiteral("/tests/fixtures/numbered-language/LANGUAGE.DRV")));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        memory.setBacked(false);
        status.dwMemoryLoad = 57;
        status.dwTotalPhys = totalMB * 1048576;
        status.dwAvailPhys = 100LL * 1048576;
        memory.setStatus(status);
        app = std::make_unique<TavlinApp>(fake.take(), messages, process);
        app->startup().ensureMainLoaded();
        QDir::setCurrent(previous);
    }

    QComboBox* combo1() const {
        return app->mainWindow().findChild<QComboBox*>(QStringLiteral("Combo1"));
    }
};

} // namespace

/// The optimisation parts as the whole program wires them: the size list built at the main
/// window's load, and the level watcher's emergency request reaching FreeMemory.
class TestAppOptimize : public QObject {
    Q_OBJECT
private slots:
    void loadBuildsSizeListAndEmergencyRuns() {
        LoadedApp a;
        QCOMPARE(a.app->runPanel().Combo1(),
                 QStringList({"8", "16", "32", "64", "128", "256", "512"}));
        QCOMPARE(a.app->log().entries().size(), 4);

        // As the start-up does once the options are read.
        a.app->watcher().startAutomaticRuns();
        QVERIFY(a.memory.memoryCalls().empty());

        // 25 % free, automatic optimisation on by default: the sample's evaluation asks.
        a.status.dwMemoryLoad = 75;
        a.memory.setStatus(a.status);
        a.app->sampler().RefreshMemStat();
        finishRun(a.app->engine());
        QCOMPARE(a.app->state().txtMB(), QStringLiteral("356"));
        QCOMPARE(a.memory.memoryCalls().front().size, 356LL * 1048576);
        QVERIFY(a.app->log().entries().contains(QStringLiteral("L61 75 %")));
        QVERIFY(!a.app->engine().running());
    }
    void savedOptionsDecideTheRunAtStartUp_data() {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<bool>("run");
        QTest::newRow("Check1 off") << QByteArray("00000300700256\r\n") << false;
        QTest::newRow("Check1 on") << QByteArray("00010300700256\r\n") << true;
        QTest::newRow("no options file: on from the start") << QByteArray() << true;
        QTest::newRow("Check1 off, saved levels higher")
            << QByteArray("00000500900100\r\n") << false;
    }
    void savedOptionsDecideTheRunAtStartUp() {
        // 20 % free at start-up, below every emergency level: the saved options alone decide
        // whether a run is made, and a run's entries stay in the log, after its header.
        QFETCH(QByteArray, options);
        QFETCH(bool, run);
        AppInFolder a(options);
        FakeMemoryServices& memory = *a.fake.memory;
        memory.setBacked(false);
        MemoryStatus status;
        status.dwMemoryLoad = 80;
        status.dwTotalPhys = 1024LL * 1048576;
        status.dwAvailPhys = 100LL * 1048576;
        memory.setStatus(status);

        a.app->start();
        finishRun(a.app->engine());

        QCOMPARE(a.app->state().Check1(), run ? 1 : 0);
        QCOMPARE(a.app->state().LevelFlag, int(AppState::Emergency));
        const QStringList& log = a.app->log().entries();
        QCOMPARE(log.at(1), ActivityLog::versionEntry());
        if (!run) {
            QVERIFY(memory.memoryCalls().empty());
            QCOMPARE(log.size(), 4);
            return;
        }
        QCOMPARE(memory.memoryCalls().front().size,
                 (100 + a.app->state().Text1().value_or(0)) * 1048576LL);
        QCOMPARE(log.size(), 12);
        QCOMPARE(log.at(4), ActivityLog::blankEntry());
        QVERIFY2(log.at(5).startsWith(QLatin1String("en line 62 ")), qPrintable(log.at(5)));
        QCOMPARE(log.at(6), QStringLiteral("en line 60 80 %"));
        QCOMPARE(log.at(7), QStringLiteral("en line 30 104,857,600 Bytes"));
        QCOMPARE(log.at(8), QStringLiteral("en line 206"));
        QVERIFY2(log.at(9).startsWith(QLatin1String("en line 63 ")), qPrintable(log.at(9)));
        QCOMPARE(log.at(10), QStringLiteral("en line 61 80 %"));
        QVERIFY2(log.at(11).startsWith(QLatin1String("en line 196")), qPrintable(log.at(11)));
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
        Platform platform{std::move(memory),
                          std::make_unique<FakeInstanceLock>(),
                          std::make_unique<FakeOsInfo>(),
                          nullptr,
                          nullptr,
                          nullptr};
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
        finishRun(app.engine());

        QVERIFY(asked.load());
        QVERIFY(runningWhenAsked);
        QCOMPARE(journal.count(QStringLiteral("Reserve")), 1);
        QTRY_COMPARE(journal.count(QStringLiteral("Reserve")), 2);
        finishRun(app.engine());
        QVERIFY(journal.lastIndexOf(QStringLiteral("Reserve")) >
                journal.indexOf(QStringLiteral("Release")));
        // The second run's block, released last, is the quick size's.
        QCOMPARE(fake.memoryCalls().back().what, std::string("release"));
        QCOMPARE(fake.memoryCalls().back().size, 108 * MB);
        QCOMPARE(app.state().TrayOptimize, QStringLiteral("0"));

        QDir::setCurrent(previous);
    }

    void trayShowsTheRunWhileItLasts_data() {
        QTest::addColumn<QString>("txtMB");
        QTest::addColumn<bool>("loadShown");
        QTest::addColumn<qint64>("loadAfter");
        QTest::addColumn<int>("end");
        QTest::addColumn<TrayPicture>("levelAfter");
        // At 57 % load the level lies between the start values' levels; at 20 % it is optimal.
        const int completed = int(OptimizeEngine::End::Completed);
        QTest::newRow("completed, level kept")
            << "200" << false << qint64(57) << completed << TrayPicture::Yellow;
        QTest::newRow("completed, level changed during the run")
            << "200" << false << qint64(20) << completed << TrayPicture::Green;
        QTest::newRow("completed, load shown in the icon")
            << "200" << true << qint64(20) << completed << TrayPicture::Green;
        // Not larger than the 100 MB available: refused before any work.
        QTest::newRow("refused") << "50" << false << qint64(57) << int(OptimizeEngine::End::Refused)
                                 << TrayPicture::Yellow;
        QTest::newRow("failed: no size") << "many" << true << qint64(57)
                                         << int(OptimizeEngine::End::Failed) << TrayPicture::Yellow;
    }
    void trayShowsTheRunWhileItLasts() {
        // From its start to its end, from the work on its thread to the closing sample, the run
        // shows in the tray; afterwards the level's picture and tooltip are back, as the last
        // sample left them.
        QFETCH(QString, txtMB);
        QFETCH(bool, loadShown);
        QFETCH(qint64, loadAfter);
        QFETCH(int, end);
        QFETCH(TrayPicture, levelAfter);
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
        status.memoryPressure = 5;
        fake.setStatus(status);
        QStringList journal;
        auto memory = std::make_unique<JournalingMemory>(fake, journal);
        JournalingMemory& journaling = *memory;
        Platform platform{std::move(memory), std::make_unique<FakeInstanceLock>(),
                          std::make_unique<FakeOsInfo>(), nullptr};
        RecordingMessages messages;
        RecordingProcess process;
        TavlinApp app(std::move(platform), messages, process);
        app.startup().ensureMainLoaded();
        QDir::setCurrent(previous);
        Preferences preferences = app.state().preferences();
        preferences.loadInIcon = loadShown;
        app.state().setPreferences(preferences);

        constexpr int pixels = 24;
        const auto shown = [&app] {
            return app.tray()
                .icon()
                .icon()
                .pixmap(QSize(pixels, pixels))
                .toImage()
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        const auto level = [](TrayPicture picture, std::optional<int> load) {
            return TrayPictures::draw(picture, load, pixels)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        const auto loadIn = [loadShown](qint64 load) {
            return loadShown ? std::optional<int>(int(load)) : std::nullopt;
        };
        QCOMPARE(shown(), level(TrayPicture::Yellow, loadIn(57)));
        const QString tipBefore = toolTipShownText(app.tray().icon().toolTip());
        QVERIFY2(tipBefore.contains(QLatin1String("L199 5.00 %")), qPrintable(tipBefore));

        // What the tray shows while the run lasts: looked at from the GUI thread while the work
        // writes the block (the work waits meanwhile), and when the run reports.
        struct Look {
            QImage picture;
            QString tip;
        };
        QList<Look> looks;
        const auto look = [&] {
            looks.append({shown(), toolTipShownText(app.tray().icon().toolTip())});
        };
        std::atomic<bool> looked{false};
        journaling.onCall = [&](const QString& call) {
            if (call != QLatin1String("Commit") || looked.load())
                return;
            QMetaObject::invokeMethod(
                &app,
                [&] {
                    look();
                    // The closing sample finds other figures.
                    MemoryStatus after = status;
                    after.dwMemoryLoad = loadAfter;
                    after.memoryPressure = 12.5;
                    fake.setStatus(after);
                    looked = true;
                },
                Qt::QueuedConnection);
            for (int i = 0; i < 500 && !looked.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        connect(&app.engine(), &OptimizeEngine::phaseChanged, this,
                [&](OptimizeEngine::Phase phase) {
                    if (phase == OptimizeEngine::Phase::Reporting)
                        look();
                });

        app.state().setTxtMB(txtMB);
        app.requests().cbFree_Click();
        QCOMPARE(int(finishRun(app.engine())), end);

        QCOMPARE(looked.load(), end == int(OptimizeEngine::End::Completed));
        QCOMPARE(looks.size(), looked.load() ? 2 : 1);
        for (const Look& during : looks) {
            QCOMPARE(during.picture, TrayPictures::drawBusy(loadShown, pixels)
                                         .convertToFormat(QImage::Format_ARGB32_Premultiplied));
            QCOMPARE(during.tip, QStringLiteral("L231"));
        }
        QCOMPARE(shown(), level(levelAfter, loadIn(loadAfter)));
        const QString tipAfter = toolTipShownText(app.tray().icon().toolTip());
        if (looked.load())
            QVERIFY2(tipAfter.contains(QLatin1String("L199 12.50 %")), qPrintable(tipAfter));
        else
            QCOMPARE(tipAfter, tipBefore);
    }

    void sizeListShowsTheSelectedEntry_data() {
        QTest::addColumn<qint64>("totalMB");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first entry") << qint64(1024) << "Free_8" << 0 << "8";
        QTest::newRow("64 MB") << qint64(1024) << "Free_64" << 3 << "64";
        QTest::newRow("last entry") << qint64(1024) << "Free_512" << 6 << "512";
        // The size runs, but the list has no entry of it to show.
        QTest::newRow("512 MB missing from 511") << qint64(511) << "Free_512" << -1 << "";
    }
    void sizeListShowsTheSelectedEntry() {
        QFETCH(qint64, totalMB);
        QFETCH(QString, item);
        QFETCH(int, index);
        QFETCH(QString, shown);
        LoadedApp a(totalMB);
        QComboBox* combo = a.combo1();
        // Built at the load, nothing picked yet: the field is blank.
        QVERIFY(combo->count() > 0);
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->currentText(), QString());

        a.app->trayMenu().findChild<QAction*>(item)->trigger();
        finishRun(a.app->engine());
        QVERIFY(!a.memory.memoryCalls().empty()); // the quick size ran
        QCOMPARE(a.app->runPanel().Combo1Index(), index);
        QCOMPARE(combo->currentIndex(), index);
        QCOMPARE(combo->currentText(), shown);

        // A pick of the user's own stays shown after its run as well.
        const bool down = index <= 0;
        QTest::keyClick(combo, down ? Qt::Key_Down : Qt::Key_Up);
        const int picked = down ? index + 1 : index - 1;
        QCOMPARE(a.app->runPanel().Combo1Index(), picked);
        QCOMPARE(combo->currentIndex(), picked);
        QCOMPARE(combo->currentText(), a.app->runPanel().Combo1().at(picked));
    }
};

QTEST_MAIN(TestAppOptimize)
#include "test_app_optimize.moc"
