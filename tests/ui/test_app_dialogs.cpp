/*
 * Tests that click the main window's named buttons and check the dialogs they open, the options
 * file they write and the tray menu title. Each test builds its own App, which starts the program
 * in a fixture folder, loads the main window and shows it. Texts read "en line N" after lines of
 * the fixture's language file, and message boxes are recorded instead of shown.
 */
#include "AboutWindow.h"
#include "AppFixture.h"
#include "LanguageWindow.h"
#include "TrayMenu.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// The whole program, loaded, with its main window shown.
struct App : AppInFolder {
    App() {
        // Loading comes before show, so the named controls exist and the window starts visible,
        // which the isVisible checks rely on.
        app->startup().ensureMainLoaded();
        app->mainWindow().show();
    }
};

} // namespace

/// The main window's buttons that open the dialogs and save the options, as the program
/// wires them.
class TestAppDialogs : public QObject {
    Q_OBJECT
private slots:
    void languageButtonOpensTheChooser() {
        App a;
        QTest::mouseClick(a.main().findChild<QToolButton*>("CoolButton3"), Qt::LeftButton);
        // Opening a dialog hides the main window; its close button shows it again.
        QVERIFY(!a.main().isVisible());
        QVERIFY(a.app->languageWindow());
        QVERIFY(a.app->languageWindow()->isVisible());
        // Opened from the button, the chooser is not in first-run mode.
        QVERIFY(!a.app->languageWindow()->chooser().firstRun());

        QTest::mouseClick(a.app->languageWindow()->findChild<QPushButton*>("Command2"),
                          Qt::LeftButton);
        QVERIFY(a.main().isVisible());
    }

    void aboutPictureOpensTheAboutWindow() {
        App a;
        QTest::mouseClick(a.main().findChild<QToolButton*>("Image2"), Qt::LeftButton);
        QVERIFY(!a.main().isVisible());
        QVERIFY(a.app->aboutWindow());
        QCOMPARE(a.app->aboutWindow()->findChild<QLabel*>("lbl_DRVLanguage")->text(),
                 QStringLiteral("en line 4"));

        QTest::mouseClick(a.app->aboutWindow()->findChild<QPushButton*>("Command1"),
                          Qt::LeftButton);
        QVERIFY(a.main().isVisible());
    }

    void saveButtonWritesTheOptions() {
        App a;
        // Typed, the emergency level clears the automatic run at once.
        auto* level1 = a.main().findChild<QLineEdit*>("txt_Level1");
        // Selecting first makes the typed "5" replace the field's text instead of adding to it.
        level1->selectAll();
        QTest::keyClicks(level1, QStringLiteral("5"));
        QTest::mouseClick(a.main().findChild<QPushButton*>("Command2"), Qt::LeftButton);
        QCOMPARE(readFile(a.dir.filePath("TAVLIN.INI")), QByteArray("00000050700256\r\n"));
        // Saving gives exactly one box, an informational one.
        QCOMPARE(a.messages.boxes.size(), 1u);
        QCOMPARE(a.messages.boxes[0].icon, MessageIcon::Information);
        QCOMPARE(a.messages.boxes[0].text, QStringLiteral("en line 92"));
    }

    void trayMenuTitleFollowsTheMainWindowsBinding() {
        App a;
        QCOMPARE(a.app->trayMenu().freeRamMenu()->title(), QStringLiteral("en line 39"));
    }
};

QTEST_MAIN(TestAppDialogs)
#include "test_app_dialogs.moc"
