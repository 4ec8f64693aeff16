/*
 * Checks the tray menu: its items, captions and order, the quick-size submenu and the run an entry
 * starts, the inert cancel item, the submenu title's tie to the language, and how icon clicks and
 * the view and close items act on the main window. Some tests build a bare TrayMenu and watch its
 * signals with QSignalSpy. Others build the whole program over the fake platform and check the
 * window or recorded state. The close command ends the process by throwing ProcessEnded, which the
 * recording process also writes to a journal.
 */
#include "FakePlatform.h"
#include "LanguageFixtures.h"
#include "MainWindow.h"
#include "RecordingPorts.h"
#include "TavlinApp.h"
#include "TrayMenu.h"

#include <QAction>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// The whole program over the fake platform, not started, with recording message boxes
/// and a process end that the test can catch.
struct App {
    // Declared before app because members are built in declaration order: fake, messages and
    // process exist when app's initializer uses them, and app is destroyed first.
    FakePlatform fake;
    RecordingMessages messages;
    RecordingProcess process;
    TavlinApp app{fake.take(), messages, process};
};

// findChild searches all descendants by object name, so it also finds the submenu's Free_ items;
// it gives null when no action has that name.
QAction* action(TrayMenu& menu, const QString& name) {
    return menu.findChild<QAction*>(name);
}

} // namespace

class TestTrayMenu : public QObject {
    Q_OBJECT
private slots:
    void itemsCaptionsAndOrder() {
        TrayMenu menu;
        QCOMPARE(menu.objectName(), QStringLiteral("Tavlin_Main"));
        QCOMPARE(menu.title(), QStringLiteral("Tavlin"));
        QStringList names, captions;
        for (const QAction* item : menu.actions()) {
            names << item->objectName();
            captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
        }
        // The separators are counted too, under their object names blank1 and blank2, and 531
        // records their caption as "-".
        QCOMPARE(names, (QStringList{"Tavlin_View", "Tavlin_FreeRAM", "blank1", "Tavlin_Blank",
                                     "blank2", "Tavlin_Close"}));
        // These are the captions of a freshly built menu with no language bound; 612-614 show the
        // view and size items keep theirs after a language is bound.
        QCOMPARE(captions, (QStringList{"Visualizar ventana principal", "Optimizar ahora...", "-",
                                        "Ca&ncelar", "-", "&Cerrar"}));
        QCOMPARE(menu.defaultAction(), action(menu, "Tavlin_View"));
        // The second item is not a command of its own but the action that opens the quick-size
        // submenu.
        QCOMPARE(menu.actions().at(1)->menu(), menu.freeRamMenu());

        names.clear();
        captions.clear();
        for (const QAction* item : menu.freeRamMenu()->actions()) {
            names << item->objectName();
            captions << item->text();
        }
        QCOMPARE(names, (QStringList{"Free_8", "Free_16", "Free_32", "Free_64", "Free_128",
                                     "Free_256", "Free_512"}));
        QCOMPARE(captions,
                 (QStringList{"8 Mb", "16 Mb", "32 Mb", "64 Mb", "128 Mb", "256 Mb", "512 Mb"}));
    }

    void quickSizeSelectsItsEntry_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("sizeMB");
        QTest::newRow("8 Mb") << "Free_8" << 8;
        QTest::newRow("16 Mb") << "Free_16" << 16;
        QTest::newRow("32 Mb") << "Free_32" << 32;
        QTest::newRow("64 Mb") << "Free_64" << 64;
        QTest::newRow("128 Mb") << "Free_128" << 128;
        QTest::newRow("256 Mb") << "Free_256" << 256;
        QTest::newRow("512 Mb") << "Free_512" << 512;
    }

    void quickSizeSelectsItsEntry() {
        QFETCH(QString, item);
        QFETCH(int, sizeMB);
        App a;
        // 100 MB available of 1024 MB: the size list holds 8 to 512, and the run that an
        // entry starts asks for the available memory plus the entry's size.
        a.fake.memory->setBacked(false);
        MemoryStatus status;
        status.dwMemoryLoad = 10;
        status.dwTotalPhys = 1024LL * 1048576;
        status.dwAvailPhys = 100LL * 1048576;
        a.fake.memory->setStatus(status);
        a.app.startup().ensureMainLoaded();
        // Hidden first so that the check at 580 shows the entry also brings the window back.
        a.app.mainWindow().hide();
        action(a.app.trayMenu(), item)->trigger();
        QCOMPARE(a.app.state().txtMB(), QString::number(100 + sizeMB));
        QVERIFY(a.app.mainWindow().isVisible());
    }

    void quickSizeItemsNameTheirPosition() {
        TrayMenu menu;
        QSignalSpy entries(&menu, &TrayMenu::quickSizeRequested);
        for (QAction* item : menu.freeRamMenu()->actions())
            item->trigger();
        // Each of the seven items emits its position, 0 to 6, not its size in MB; the receiver
        // maps the position to a size.
        QCOMPARE(entries.count(), 7);
        for (int entry = 0; entry < 7; ++entry)
            QCOMPARE(entries.at(entry).at(0).toInt(), entry);
    }

    void cancelItemDoesNothing() {
        App a;
        TrayMenu& menu = a.app.trayMenu();
        QSignalSpy view(&menu, &TrayMenu::viewRequested);
        QSignalSpy sizes(&menu, &TrayMenu::quickSizeRequested);
        QSignalSpy close(&menu, &TrayMenu::closeRequested);
        action(menu, "Tavlin_Blank")->trigger();
        // A sum of zero means none of the menu's three signals fired.
        QCOMPARE(view.count() + sizes.count() + close.count(), 0);
    }

    void submenuTitleFollowsTheLanguage() {
        QTemporaryDir dir;
        App a;
        TrayMenu& menu = a.app.trayMenu();
        // Two languages in turn show that binding captions again replaces the submenu title rather
        // than keeping the first one.
        for (const QString tag : {"en", "it"}) {
            QVERIFY(writeFile(dir.filePath("LANGUAGE.DRV"), languageFile(tag, tag)));
            a.app.language().Set_Language(dir.path());
            a.app.bindMainCaptions();
            QCOMPARE(menu.freeRamMenu()->title(), tag + QStringLiteral(" line 39"));
            QCOMPARE(action(menu, "Tavlin_View")->text(),
                     QStringLiteral("Visualizar ventana principal"));
            QCOMPARE(action(menu, "Free_8")->text(), QStringLiteral("8 Mb"));
        }
    }

    void menuIsTheIconsOwn() {
        App a;
        // The icon's context menu must be the very menu the app holds, not a copy.
        QCOMPARE(a.app.tray().icon().contextMenu(), &a.app.trayMenu());
    }

    // The tray here is the one the test runs with (offscreen: no tray at all, or a
    // StatusNotifierItem host on the session bus), so the single click is checked against it.
    void iconEvents_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("restoredOnXEmbed");
        QTest::newRow("double-click restores") << int(QSystemTrayIcon::DoubleClick) << true;
        QTest::newRow("single click") << int(QSystemTrayIcon::Trigger) << false;
        QTest::newRow("right click") << int(QSystemTrayIcon::Context) << false;
        QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << false;
    }

    void iconEvents() {
        QFETCH(int, reason);
        QFETCH(bool, restoredOnXEmbed);
        App a;
        MainWindow& main = a.app.mainWindow();
        // Minimized and then hidden, so a restore has to both show the window and leave the
        // minimized state.
        main.showMinimized();
        main.hide();
        const auto why = QSystemTrayIcon::ActivationReason(reason);
        emit a.app.tray().icon().activated(why);
        // On a StatusNotifierItem host the expected result comes from asksForView itself;
        // otherwise it is the row's XEmbed column.
        const bool restored =
            a.app.tray().statusNotifierItem() ? TrayIcon::asksForView(why, true) : restoredOnXEmbed;
        QCOMPARE(main.isVisible(), restored);
        if (restored)
            QVERIFY(!main.isMinimized());
        // The tray opens the menu (Qt on a right click, or the host); the icon's events
        // never open it a second time.
        QVERIFY(!a.app.trayMenu().isVisible());
    }

    void viewItemShowsTheWindowInTheNormalState() {
        App a;
        MainWindow& main = a.app.mainWindow();
        main.showMinimized();
        action(a.app.trayMenu(), "Tavlin_View")->trigger();
        QVERIFY(main.isVisible());
        QVERIFY(!main.isMinimized());
    }

    void closeItemAsksToClose() {
        TrayMenu menu;
        QSignalSpy close(&menu, &TrayMenu::closeRequested);
        action(menu, "Tavlin_Close")->trigger();
        QCOMPARE(close.count(), 1);
    }

    void closeRemovesTheIconAndEnds_data() {
        QTest::addColumn<bool>("dialogsOpen");
        QTest::newRow("main window only") << false;
        QTest::newRow("About window and chooser open") << true;
    }

    // The close command is called directly: the recorded end of the process is an exception,
    // which must not unwind through Qt's own frames (they would skip their clean-up). The
    // end-to-end test chooses the real menu item.
    void closeRemovesTheIconAndEnds() {
        QFETCH(bool, dialogsOpen);
        QTemporaryDir dir;
        App a;
        QStringList journal;
        // The recording process appends "End" here when the close command ends the process.
        a.process.journal = &journal;
        // An empty temporary folder as the program's folder lets 697 check that closing writes no
        // TAVLIN.INI.
        a.app.state().InitDir = dir.path();
        // With the About window and the chooser open, closing must still end at once without
        // asking anything, as the empty message list at 696 shows.
        if (dialogsOpen) {
            a.app.openAbout();
            a.app.openLanguageChooser();
            QVERIFY(a.app.aboutWindow() && a.app.languageWindow());
        }
        QSystemTrayIcon& icon = a.app.tray().icon();
        icon.show();
        QVERIFY(icon.isVisible());
        // closeCommand never returns normally here; it throws ProcessEnded after hiding the icon.
        QVERIFY_THROWS_EXCEPTION(ProcessEnded, a.app.closeCommand());
        QVERIFY(!icon.isVisible());
        QCOMPARE(journal, QStringList{"End"});
        QVERIFY(a.messages.boxes.empty());
        QVERIFY(!QFileInfo::exists(dir.filePath("TAVLIN.INI")));
    }
};

QTEST_MAIN(TestTrayMenu)
#include "test_tray_menu.moc"
