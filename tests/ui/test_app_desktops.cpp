#include "DesktopPorts.h"
#include "FakePlatform.h"
#include "LanguageFixtures.h"
#include "MainWindow.h"
#include "RecordingPorts.h"
#include "TavlinApp.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// The whole program over the fake platform, in a start-up folder of its own, with a
/// configuration folder of its own for the start-at-login entry.
struct App {
    QTemporaryDir dir;
    QString previousDir = QDir::currentPath();
    QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    FakePlatform fake;
    RecordingMessages messages;
    RecordingProcess process;
    std::unique_ptr<TavlinApp> app;

    explicit App(const QByteArray& options = {}) {
        writeFile(dir.filePath("LANGUAGE.DRV"), languageFile("en", "English"));
        if (!options.isEmpty())
            writeFile(dir.filePath("TAVLIN.INI"), options);
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        QDir::setCurrent(dir.path());
        app = std::make_unique<TavlinApp>(fake.take(), messages, process);
    }
    ~App() {
        app.reset();
        QDir::setCurrent(previousDir);
        qputenv("XDG_CONFIG_HOME", previousConfig);
    }
    MainWindow& main() { return app->mainWindow(); }
    QString entry() const { return dir.filePath("config/autostart/tavlin.desktop"); }
};

} // namespace

/// The program on the desktops people use: with no tray host at all, and its start-at-login
/// entry.
class TestAppDesktops : public QObject {
    Q_OBJECT
private slots:
    // Offscreen no tray host shows the icon, as on a desktop without a tray.
    void withoutTrayStartMinimisedStartsInTheTaskBar() {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a tray host is present");
        App a("00110300700256\r\n");
        a.app->start();
        QVERIFY(a.main().isVisible());
        QVERIFY(a.main().isMinimized());
    }

    void withoutTrayTheWindowStaysMinimised_data() {
        QTest::addColumn<bool>("titleBarClose");
        QTest::newRow("minimise") << false;
        QTest::newRow("title-bar close") << true;
    }

    void withoutTrayTheWindowStaysMinimised() {
        QFETCH(bool, titleBarClose);
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a tray host is present");
        App a;
        a.app->start();
        MainWindow& main = a.main();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        if (titleBarClose)
            QVERIFY(!main.close());
        else
            main.setWindowState(Qt::WindowMinimized);
        QVERIFY(main.isVisible());
        QVERIFY(main.isMinimized());
        // The icon's request brings it back in the normal state.
        a.app->restoreMainWindow();
        QVERIFY(main.isVisible());
        QVERIFY(!main.isMinimized());
    }

    void windowPortPutsTheWindowAway_data() {
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("tray, shown window") << true << true;
        QTest::newRow("tray, hidden window") << true << false;
        QTest::newRow("no tray, shown window") << false << true;
        QTest::newRow("no tray, window never shown") << false << false;
    }

    void windowPortPutsTheWindowAway() {
        QFETCH(bool, inTray);
        QFETCH(bool, shownBefore);
        QWidget window;
        WidgetWindowPort port(window, [inTray] { return inTray; });
        if (shownBefore)
            window.show();
        port.hideToTray();
        // In the tray the window is hidden; without one it waits minimised in the task bar.
        QCOMPARE(window.isVisible(), !inTray);
        if (!inTray)
            QVERIFY(window.isMinimized());
    }

    void saveWritesAndRemovesTheStartAtLoginEntry() {
        App a;
        a.app->startup().ensureMainLoaded();
        a.app->state().setCheck2(1);
        a.app->saveOptions();
        QCOMPARE(readFile(a.dir.filePath("TAVLIN.INI")), QByteArray("01010300700256\r\n"));
        QVERIFY(QFileInfo::exists(a.entry()));
        const QString text = QString::fromUtf8(readFile(a.entry()));
        QVERIFY2(text.contains(QStringLiteral("\nPath=") + a.dir.path() + QLatin1Char('\n')),
                 qPrintable(text));

        a.app->state().setCheck2(0);
        a.app->saveOptions();
        QCOMPARE(readFile(a.dir.filePath("TAVLIN.INI")), QByteArray("00010300700256\r\n"));
        QVERIFY(!QFileInfo::exists(a.entry()));
        QCOMPARE(a.messages.boxes.size(), std::size_t(2));
        for (const auto& box : a.messages.boxes)
            QCOMPARE(box.text, QStringLiteral("en line 92"));
    }

    void unwritableStartAtLoginEntryRefusesTheSave() {
        App a;
        a.app->startup().ensureMainLoaded();
        // The configuration folder is a file: the entry cannot be written.
        QVERIFY(writeFile(a.dir.filePath("config"), "not a folder"));
        a.app->state().setCheck2(1);
        a.app->saveOptions();
        QCOMPARE(a.messages.boxes.size(), std::size_t(1));
        QCOMPARE(a.messages.boxes[0].icon, MessageIcon::Exclamation);
        QCOMPARE(a.messages.boxes[0].text, QStringLiteral("en line 98"));
        QVERIFY(!QFileInfo::exists(a.dir.filePath("TAVLIN.INI")));
    }
};

QTEST_MAIN(TestAppDesktops)
#include "test_app_desktops.moc"
