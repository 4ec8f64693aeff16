/*
 * Tests how the program behaves on a desktop with no tray host, how WidgetWindowPort hides, shows
 * and builds its window, and how saving writes or removes the start-at-login entry. Most tests
 * drive an AppInFolder fixture through TavlinApp and check windows, message boxes and files in the
 * fixture's folder. shownState turns a window's named controls into sorted text lines. This lets a
 * window built late be compared with one built at start-up, line by line.
 */
#include "AppFixture.h"
#include "DesktopPorts.h"
#include "DetailsPanel.h"
#include "TrayPictures.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QProgressBar>
#include <QSystemTrayIcon>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

using namespace tavlin;
using namespace tavlin::test;

namespace {

using App = AppInFolder;

/// What a window shows: every named control's text, state and visibility, one line each, in
/// a fixed order.
QStringList shownState(const QWidget& window) {
    // The title goes in with the control lines and is sorted along with them.
    QStringList lines{window.windowTitle()};
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // Unnamed widgets are skipped, so only controls with an object name take part in the
        // comparison.
        if (widget->objectName().isEmpty())
            continue;
        // isHidden reflects only a widget's own hidden flag, not whether its window is on screen,
        // so a window that was never shown compares the same as a shown one.
        QString line = widget->objectName() + (widget->isHidden() ? " hidden" : " shown") +
                       " tip=" + widget->toolTip();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            line += " text=" + label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            line += " text=" + button->text() + " checked=" + QString::number(button->isChecked());
        else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            line += " text=" + edit->text();
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            line += " title=" + box->title();
        else if (const auto* bar = qobject_cast<const QProgressBar*>(widget))
            line += QStringLiteral(" range=%1-%2 value=%3")
                        .arg(bar->minimum())
                        .arg(bar->maximum())
                        .arg(bar->value());
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            // A combo gives its current index and then every item, e.g. "Combo1 shown tip=
            // current=2 | a | b | c".
            line += " current=" + QString::number(combo->currentIndex());
            for (int i = 0; i < combo->count(); ++i)
                line += " | " + combo->itemText(i);
        } else if (const auto* list = qobject_cast<const QListView*>(widget)) {
            // Lists are read through their model, row by row, using column 0's display text.
            for (int row = 0; row < list->model()->rowCount(); ++row)
                line += " | " + list->model()->index(row, 0).data().toString();
        }
        lines.append(line);
    }
    // Sorting removes any dependence on the order in which children were created, which may differ
    // between a window built early and one built late.
    lines.sort();
    return lines;
}

} // namespace

/// The program on the desktops people use: with no tray host at all, and its start-at-login
/// entry.
class TestAppDesktops : public QObject {
    Q_OBJECT
private slots:
    // Offscreen no tray host shows the icon, as on a desktop without a tray.
    void withoutTrayStartMinimisedStartsInTheTaskBar() {
        // Only the no-tray path is under test, so it would prove nothing where a tray host exists.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a tray host is present");
        // With this settings line the start ends with the window visible but minimised, so the
        // task bar takes the tray's place.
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
        // Waits until the window is really on screen, so that closing or minimising acts on a
        // mapped window.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // close() returns false when the close is refused, so the window is expected to stay open.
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
        // The second argument tells the port whether a tray is present at this moment.
        WidgetWindowPort port(window, [inTray] { return inTray; });
        if (shownBefore)
            window.show();
        // In the "never shown" rows without a tray, the port itself must show the window so that
        // it ends up minimised in the task bar.
        port.hideToTray();
        // In the tray the window is hidden; without one it waits minimised in the task bar.
        QCOMPARE(window.isVisible(), !inTray);
        if (!inTray)
            QVERIFY(window.isMinimized());
    }

    void windowPortBuildsTheWindowOnlyToShowIt_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<bool>("built");
        QTest::newRow("show") << "show" << true << true;
        QTest::newRow("hide") << "hide" << false << false;
        QTest::newRow("normal state") << "normal" << false << false;
        QTest::newRow("busy pointer") << "busy" << false << false;
        QTest::newRow("repaint") << "repaint" << false << false;
        QTest::newRow("minimise in the tray") << "minimise" << true << false;
        QTest::newRow("into the tray") << "toTray" << true << false;
        // Without a tray the window waits in the task bar: it has to be there.
        QTest::newRow("minimise, no tray") << "minimise" << false << true;
        QTest::newRow("into the task bar") << "toTray" << false << true;
    }

    void windowPortBuildsTheWindowOnlyToShowIt() {
        QFETCH(QString, request);
        QFETCH(bool, inTray);
        QFETCH(bool, built);
        std::unique_ptr<QWidget> window;
        // The first callback only peeks and returns null while nothing is built; the second builds
        // on demand. So `window` becomes non-null only if the port asked for a built window.
        WidgetWindowPort port(WidgetWindowPort::Window{[&]() -> QWidget* { return window.get(); },
                                                       [&]() -> QWidget& {
                                                           if (!window)
                                                               window = std::make_unique<QWidget>();
                                                           return *window;
                                                       }},
                              [inTray] { return inTray; });
        // at() throws on a row name missing from the map, so a mistyped request fails the test
        // rather than doing nothing.
        const std::map<QString, std::function<void()>> requests = {
            {"show", [&] { port.show(); }},
            {"hide", [&] { port.hide(); }},
            {"normal", [&] { port.setNormalState(); }},
            {"busy", [&] { port.setBusyPointer(true); }},
            {"repaint", [&] { port.repaintNow(); }},
            {"minimise", [&] { port.minimise(); }},
            {"toTray", [&] { port.hideToTray(); }},
        };
        requests.at(request)();
        QCOMPARE(window != nullptr, built);
        // The && short-circuits, so `window` is not dereferenced in rows where it was never built.
        QCOMPARE(port.isShown(), built && window->isVisible());
    }

    void aWindowBuiltLateShowsWhatItMissed() {
        // One window is there from the start; the other is built only after the start-up, a
        // sample, log entries, changed settings and a refused run.
        App early;
        // Builds the early window before any of the changes below, so it must pick them up while
        // it is open.
        early.main();
        App late;
        for (App* a : {&early, &late}) {
            TavlinApp& app = *a->app;
            app.startup().ensureMainLoaded();
            app.log().append(QStringLiteral("an entry"));
            app.state().setCheck3(1);
            app.state().setTxtMB(QStringLiteral("300"));
            app.state().setTxt_Level1(25);
            app.runPanel().setCombo1Index(2);
            app.runPanel().setLblCantFree(QStringLiteral("refused"));
            app.runPanel().setLblCantFreeVisible(true);
        }
        // The late window must still be unbuilt here, or the comparison would not show that a new
        // window applies state it missed.
        QVERIFY(!late.app->mainWindowBuilt());
        MainWindow& window = late.main();
        QCOMPARE(shownState(window), shownState(early.main()));
        // The texts of the active language and the state as it stands, not the defaults.
        QCOMPARE(window.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(),
                 QStringLiteral("en line 26"));
        QVERIFY(window.findChild<QAbstractButton*>(QStringLiteral("Check3"))->isChecked());
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblMemStat(1)"))->text(),
                 DetailsPanel::rowText(late.app->sampler(), 1));
    }

    void aRefusedSecondInstanceBuildsNoWindow() {
        App a;
        a.fake.instance->setOtherInstance(true);
        // start() ends by throwing once the other instance is found, after showing one message box
        // and before any window is built.
        QVERIFY_THROWS_EXCEPTION(ProcessEnded, a.app->start());
        QCOMPARE(a.messages.boxes.size(), std::size_t(1));
        QVERIFY(!a.app->mainWindowBuilt());
    }

    void saveWritesAndRemovesTheStartAtLoginEntry() {
        App a;
        a.app->startup().ensureMainLoaded();
        a.app->state().setCheck2(1);
        a.app->saveOptions();
        // Check2 is the only option changed from the fixture's default, and this line is the
        // settings file that results.
        QCOMPARE(readFile(a.dir.filePath("TAVLIN.INI")), QByteArray("01010300700256\r\n"));
        QVERIFY(QFileInfo::exists(a.entry()));
        const QString text = QString::fromUtf8(readFile(a.entry()));
        // The newline on each side makes the match a whole Path= line holding the data folder.
        QVERIFY2(text.contains(QStringLiteral("\nPath=") + a.dir.path() + QLatin1Char('\n')),
                 qPrintable(text));

        a.app->state().setCheck2(0);
        a.app->saveOptions();
        QCOMPARE(readFile(a.dir.filePath("TAVLIN.INI")), QByteArray("00010300700256\r\n"));
        QVERIFY(!QFileInfo::exists(a.entry()));
        // Each of the two saves shows one box, both with the same text.
        QCOMPARE(a.messages.boxes.size(), std::size_t(2));
        for (const auto& box : a.messages.boxes)
            QCOMPARE(box.text, QStringLiteral("en line 92"));
    }

    void loadInTheIconFollowsThePreference() {
        App a;
        QVERIFY(writeFile(a.dir.filePath("PREFERENCES.INI"), "[Tray]\nShowLoad=true\n"));
        constexpr std::int64_t MB = 1048576;
        MemoryStatus status;
        status.dwMemoryLoad = 63;
        status.dwTotalPhys = 1024 * MB;
        status.dwAvailPhys = 379 * MB;
        a.fake.memory->setStatus(status);
        a.app->start();
        const auto shown = [&a] {
            return a.app->tray()
                .icon()
                .icon()
                .pixmap(QSize(24, 24))
                .toImage()
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        // 37 % free lies between the levels of 30 and 70 %: yellow.
        QCOMPARE(shown(), TrayPictures::draw(TrayPicture::Yellow, 63, 24));
        // The load moves from 63 to 64 and the picture stays yellow. The refresh alone has to
        // redraw the icon with the new number.
        status.dwMemoryLoad = 64;
        a.fake.memory->setStatus(status);
        a.app->sampler().RefreshMemStat();
        QCOMPARE(shown(), TrayPictures::draw(TrayPicture::Yellow, 64, 24));

        // The panel's check box switches it off at once, and the save keeps it off.
        auto* box = a.main().findChild<QCheckBox*>(QStringLiteral("chkLoadInIcon"));
        QVERIFY(box && box->isChecked());
        box->click();
        // Without a number the icon is drawn as the plain yellow picture.
        QCOMPARE(shown(), TrayPictures::draw(TrayPicture::Yellow, std::nullopt, 24));
        a.app->saveOptions();
        // The preference is written back to PREFERENCES.INI, beside the settings file.
        QVERIFY(readFile(a.dir.filePath("PREFERENCES.INI")).contains("ShowLoad=false"));
    }

    void unwritableStartAtLoginEntryRefusesTheSave() {
        App a;
        a.app->startup().ensureMainLoaded();
        // The configuration folder is a file: the entry cannot be written.
        QVERIFY(writeFile(a.dir.filePath("config"), "not a folder"));
        a.app->state().setCheck2(1);
        a.app->saveOptions();
        // One exclamation box reports the refused save.
        QCOMPARE(a.messages.boxes.size(), std::size_t(1));
        QCOMPARE(a.messages.boxes[0].icon, MessageIcon::Exclamation);
        QCOMPARE(a.messages.boxes[0].text, QStringLiteral("en line 98"));
        // The settings file is not written either: the failed entry stops the whole save.
        QVERIFY(!QFileInfo::exists(a.dir.filePath("TAVLIN.INI")));
    }
};

QTEST_MAIN(TestAppDesktops)
#include "test_app_desktops.moc"
