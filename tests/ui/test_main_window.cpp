// The real main window, offscreen, with its controls found by name.

#include "CaptionBinding.h"
#include "LocaleScope.h"
#include "MainWindowFixture.h"
#include "TavlinApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace tavlin;
using namespace tavlin::test;

namespace {

// These are the panels, the log overlay and the four marker shapes that the toolbar buttons show
// and hide. shownOf lists them in this order, so each expected list in panelsAndMarkers_data must
// keep this order.
const QStringList kSwitched = {"Frame1",   "Frame2",   "Frame3",   "Frame_Log",
                               "Shape_01", "Shape_02", "Shape_03", "Shape_04"};

/// The panels and markers that are not hidden, in the order of kSwitched.
QStringList shownOf(const MainWindowFixture& f) {
    // Only widgets whose own hidden flag is clear are collected. The window itself need not be
    // shown for this test.
    QStringList shown;
    for (const QString& name : kSwitched)
        if (!f.window->findChild<QWidget*>(name)->isHidden())
            shown.append(name);
    return shown;
}

// Each character of clicks is the suffix of a toolbar button's name, so "214" clicks CoolButton2,
// then CoolButton1, then CoolButton4.
void clickAll(const MainWindowFixture& f, const QString& clicks) {
    for (const QChar c : clicks)
        f.window->findChild<QToolButton*>(QStringLiteral("CoolButton") + c)->click();
}

// Fixed memory figures in which only the load varies. The free-memory bar is expected at 100 minus
// the load, so a load of 57 gives 43 and a load of 80 gives 20.
MemoryStatus machine(std::int64_t load) {
    MemoryStatus s;
    s.dwMemoryLoad = load;
    s.dwTotalPhys = 536870912;
    s.dwAvailPhys = 230686720;
    s.dwTotalPageFile = 1610612736;
    s.dwAvailPageFile = 1073741824;
    s.dwTotalVirtual = 2147352576;
    s.dwAvailVirtual = 2000000000;
    return s;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // The fixture's window is built but never shown here, so the checks cover the size, title,
    // flags and fonts it is constructed with.
    void windowProperties() {
        MainWindowFixture f;
        QWidget& w = *f.window;
        QCOMPARE(w.objectName(), QStringLiteral("Main"));
        QVERIFY(w.isHidden());
        // The design's size at least, and more only where the desktop's font needs it.
        QVERIFY(w.width() >= 362 && w.height() >= 465);
        // A minimum size equal to the maximum size fixes the window's size, and the flags below
        // leave out the maximise button.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        // Only the title's frame is checked; the text between the parentheses is not fixed by this
        // test.
        QVERIFY(w.windowTitle().startsWith(QStringLiteral("Tavlin - (")));
        QVERIFY(w.windowTitle().endsWith(QLatin1Char(')')));
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(!w.windowIcon().isNull());
        // Panel titles and the close button are bold, while ordinary captions and the Clear Log
        // button are not.
        QVERIFY(f.find<QGroupBox>("Frame1")->font().bold());
        QVERIFY(!f.find<QLabel>("lblCaption(1)")->font().bold());
        QVERIFY(f.find<QPushButton>("Command1")->font().bold());
        QVERIFY(!f.find<QPushButton>("Command4")->font().bold());
    }

    // Each row gives a control's object name, its class, its design-time caption and whether it
    // starts hidden.
    void controlsByName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("hidden");
        // Captions are decoded as UTF-8 because several of them hold accented letters. Names and
        // class names are plain ASCII.
        const auto row = [](const char* name, const char* cls, const char* caption, bool hidden) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(cls)
                                << QString::fromUtf8(caption) << hidden;
        };
        row("Frame1", "QGroupBox", "Detalles memoria", false);
        row("Frame2", "QGroupBox", "Optimización", false);
        // The configuration panel and the log overlay start hidden, which matches the "at start"
        // row of panelsAndMarkers_data.
        row("Frame3", "QGroupBox", "Configuración", true);
        row("Frame4", "QGroupBox", "Gráfico", false);
        row("Frame_Log", "QGroupBox", " Log ", true);
        row("lblCaption(0)", "QLabel", "Label1", false);
        row("lblCaption(3)", "QLabel", "Label1", false);
        row("lblCaption(4)", "QLabel", "Label1", true);
        row("lblCaption(7)", "QLabel", "Label1", true);
        row("lblCaption(8)", "QLabel", "Available memory", false);
        row("lblMemStat(0)", "QLabel", "Label1", false);
        row("lblMemStat(7)", "QLabel", "Label1", true);
        row("Label12", "QLabel", "%", false);
        // Empty captions in these rows are not compared, because the caption check covers only
        // group boxes, text labels and buttons.
        row("txtRefresh", "QLineEdit", "", true);
        row("Label1", "QLabel", "&Display Refresh interval (msec)", true);
        row("Label2", "QLabel", "MB", false);
        row("cbFree", "QPushButton", "&Go!", false);
        row("lbl_FreeNow", "QLabel", "Optimizar ahora:", false);
        row("Label13", "QLabel", "MB", false);
        row("lblCantFree", "QLabel", "-", true);
        row("lbl_Emergency", "QLabel", "Nivel de emergencia:", false);
        row("lbl_Optimal", "QLabel", "Nivel optimo:", false);
        row("Label9", "QLabel", "%", false);
        row("Label10", "QLabel", "%", false);
        row("Label14", "QLabel", "MB", false);
        row("Check1", "QCheckBox",
            "Optimizar memoria tras alcanzar el nivel de emergencia:", false);
        row("Check2", "QCheckBox", "Iniciar automáticamente al arranque", false);
        row("Check3", "QCheckBox", "Minimizado", false);
        row("Command2", "QPushButton", "&Save", false);
        row("Command1", "QPushButton", "&Cerrar", false);
        row("Command4", "QPushButton", "Clear Log", false);
        row("lst_Log", "QListView", "", false);
        row("Combo1", "QComboBox", "", false);
        row("ProgressBar1", "QProgressBar", "", true);
        row("ProgressBar2", "QProgressBar", "", false);
        row("Image1", "QLabel", "", false);
        // The picture buttons are later found as QToolButton, so the class derives from it. The
        // class name read from the meta-object carries its namespace.
        row("Image2", "tavlin::PictureButton", "", false);
        row("Image4", "QLabel", "", false);
        row("Image6", "QLabel", "", false);
        row("CoolButton1", "tavlin::PictureButton", "", false);
        row("CoolButton4", "tavlin::PictureButton", "", false);
        row("Line1", "tavlin::Shape", "", false);
        row("Shape1", "tavlin::Shape", "", false);
        row("Shape2", "tavlin::Shape", "", false);
        row("Shape5", "tavlin::Shape", "", false);
        row("graphHost", "QWidget", "", false);
        row("lblPages", "QLabel", "", false);
        row("lblBytesToFree", "QLabel", "", false);
        row("lblBaseAddr", "QLabel", "", false);
    }

    void controlsByName() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, caption);
        QFETCH(bool, hidden);
        MainWindowFixture f;
        // findChildren searches by name and must find exactly one widget, so a second control with
        // the same name fails the row.
        const QList<QWidget*> found = f.window->findChildren<QWidget*>(name);
        QCOMPARE(found.size(), 1);
        QWidget* widget = found.first();
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        QCOMPARE(widget->isHidden(), hidden);
        // Group boxes compare their title. Labels compare their text only when they show no
        // picture. Buttons, check boxes included, compare their text. Other classes have their
        // caption ignored.
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            QCOMPARE(box->title(), caption);
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap().isNull())
            QCOMPARE(label->text(), caption);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            QCOMPARE(button->text(), caption);
    }

    void picturesAndFields() {
        MainWindowFixture f;
        // The logo label keeps a fixed size and must hold a picture.
        QCOMPARE(f.find<QLabel>("Image1")->size(), QSize(244, 60));
        QVERIFY(!f.find<QLabel>("Image1")->pixmap().isNull());
        // The About picture is pressed like a button, with room around it for the focus.
        QCOMPARE(f.find<QToolButton>("Image2")->iconSize(), QSize(20, 26));
        QVERIFY(!f.find<QToolButton>("Image2")->icon().isNull());
        QVERIFY(f.find<QToolButton>("Image2")->text().isEmpty());
        QCOMPARE(f.find<QLabel>("Image4")->size(), QSize(16, 16));
        for (int i = 1; i <= 4; ++i) {
            auto* button = f.window->findChild<QToolButton*>(QStringLiteral("CoolButton%1").arg(i));
            QVERIFY(button->autoRaise());
            QCOMPARE(button->iconSize(), QSize(32, 32));
            QVERIFY(!button->icon().isNull());
            QVERIFY(button->text().isEmpty());
        }
        // These lengths limit what can be typed. The typing tests depend on them: two digits for
        // the levels, four for Text1 and six for txtMB.
        QCOMPARE(f.find<QLineEdit>("txtMB")->maxLength(), 6);
        QCOMPARE(f.find<QLineEdit>("txt_Level1")->maxLength(), 2);
        QCOMPARE(f.find<QLineEdit>("txt_Level3")->maxLength(), 2);
        QCOMPARE(f.find<QLineEdit>("Text1")->maxLength(), 4);
        QVERIFY(!f.find<QComboBox>("Combo1")->isEditable());
        QCOMPARE(f.find<QProgressBar>("ProgressBar2")->maximum(), 100);
        // The last run's figures lie below the client area.
        for (const char* name : {"lblPages", "lblBytesToFree", "lblBaseAddr"})
            QVERIFY(f.find(name)->geometry().top() >= f.window->height());
        // The graph's container fills its panel below the title.
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QWidget* host = f.window->graphHost();
        QCOMPARE(host, f.find("graphHost"));
        QCOMPARE(host->parentWidget(), f.find("Frame4"));
        // The graph host is created empty. Whatever draws the graph adds its own children to it.
        QVERIFY(host->children().isEmpty());
        // The host leaves less than 30 pixels of the panel's width unused, and it is more than 50
        // pixels tall.
        QVERIFY(host->width() > host->parentWidget()->width() - 30);
        QVERIFY(host->height() > 50);
    }

    // Each row gives the toolbar clicks, the panels and markers expected shown afterwards, and the
    // line expected as the log button's tooltip. With numbered language lines, line n reads "Ln".
    void panelsAndMarkers_data() {
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("logTip");
        QTest::newRow("at start") << "" << QStringList{"Frame1", "Frame2", "Shape_01"} << "L34";
        QTest::newRow("configuration") << "2" << QStringList{"Frame3", "Shape_02"} << "L34";
        QTest::newRow("configuration, then details")
            << "21" << QStringList{"Frame1", "Frame2", "Shape_01"} << "L34";
        QTest::newRow("log opened over details")
            << "4" << QStringList{"Frame1", "Frame2", "Frame_Log", "Shape_01", "Shape_04"} << "L35";
        QTest::newRow("log twice returns unchanged")
            << "44" << QStringList{"Frame1", "Frame2", "Shape_01"} << "L34";
        QTest::newRow("log twice over configuration")
            << "244" << QStringList{"Frame3", "Shape_02"} << "L34";
        // The panel buttons close the overlay but leave its marker and tooltip.
        QTest::newRow("log, then details")
            << "41" << QStringList{"Frame1", "Frame2", "Shape_01", "Shape_04"} << "L35";
        QTest::newRow("log, then configuration")
            << "42" << QStringList{"Frame3", "Shape_02", "Shape_04"} << "L35";
        // After a panel button has closed the overlay, its marker is still shown, and the next log
        // click opens the overlay again rather than closing it.
        QTest::newRow("log, details, log opens it again")
            << "414" << QStringList{"Frame1", "Frame2", "Frame_Log", "Shape_01", "Shape_04"}
            << "L35";
    }

    void panelsAndMarkers() {
        QFETCH(QString, clicks);
        QFETCH(QStringList, shown);
        QFETCH(QString, logTip);
        MainWindowFixture f;
        // The language is loaded and bound before any click, so the tooltip comes from numbered
        // lines that a comparison can name.
        f.loadLanguage(MainWindowFixture::numberedLines(194));
        CaptionBinding::Get_Language_Main(f.language, *f.window);
        clickAll(f, clicks);
        QCOMPARE(shownOf(f), shown);
        // The graph panel stays shown whatever the clicks.
        QVERIFY(!f.find("Frame4")->isHidden());
        QCOMPARE(f.find("CoolButton4")->toolTip(), logTip);
    }

    // The overlay covers all four panels and fills its background, so nothing behind it shows
    // through. The widget found at the graph panel's centre belongs to the overlay, so the overlay
    // is on top of it.
    void logOverlayLiesOverEverything() {
        MainWindowFixture f;
        f.window->show();
        clickAll(f, QStringLiteral("4"));
        QWidget* log = f.find("Frame_Log");
        for (const char* name : {"Frame1", "Frame2", "Frame3", "Frame4"})
            QVERIFY(log->geometry().contains(f.find(name)->geometry()));
        QVERIFY(log->autoFillBackground());
        QWidget* top = f.window->childAt(f.find("Frame4")->geometry().center());
        QVERIFY(top == log || log->isAncestorOf(top));
    }

    void bindingAfterToggleSetsLine34() {
        // The binding always sets line 34, also while the log is open.
        MainWindowFixture f;
        f.loadLanguage(MainWindowFixture::numberedLines(194));
        clickAll(f, QStringLiteral("4"));
        CaptionBinding::Get_Language_Main(f.language, *f.window);
        QCOMPARE(f.find("CoolButton4")->toolTip(), QStringLiteral("L34"));
        clickAll(f, QStringLiteral("4"));
        QCOMPARE(f.find("CoolButton4")->toolTip(), QStringLiteral("L34"));
        QVERIFY(f.find("Frame_Log")->isHidden());
    }

    void logTooltipWithoutItsLines() {
        // Lines 34 and 35 missing: the toggle shows the last selected line, as bindings do.
        MainWindowFixture f;
        f.loadLanguage(MainWindowFixture::numberedLines(30));
        QVERIFY(f.language.SelectLine(29));
        clickAll(f, QStringLiteral("4"));
        QCOMPARE(f.find("CoolButton4")->toolTip(), QStringLiteral("L29"));
    }

    // Numbered lines make each caption show which language line it came from.
    void captionsFromBinding() {
        MainWindowFixture f;
        f.loadLanguage(MainWindowFixture::numberedLines(194));
        CaptionBinding::Get_Language_Main(f.language, *f.window);
        QCOMPARE(f.find<QGroupBox>("Frame4")->title(), QStringLiteral("L40"));
        QCOMPARE(f.find<QLabel>("lblCaption(8)")->text(), QStringLiteral("L30"));
        // This label keeps its built-in text after binding.
        QCOMPARE(f.find<QLabel>("lblCaption(5)")->text(),
                 QStringLiteral("User bytes of address space"));
        QCOMPARE(f.find<QPushButton>("cbFree")->text(), QStringLiteral("L38"));
        QCOMPARE(f.find<QCheckBox>("Check2")->text(), QStringLiteral("L47"));
        QCOMPARE(f.find("Image2")->toolTip(), QStringLiteral("L52"));
        QCOMPARE(f.find("CoolButton1")->toolTip(), QStringLiteral("L26 / L27"));
        QCOMPARE(f.find("CoolButton3")->toolTip(), QStringLiteral("L53"));
        // The window holds no tray menu: that caption is for someone else.
        QVERIFY(f.find("Tavlin_FreeRAM") == nullptr);
        QVERIFY(f.window->toolTip().isEmpty());
    }

    // Where the window goes (the tray, or the task bar) is the program's choice: the window
    // only asks.
    void minimiseAsksToGoIntoTheTray() {
        MainWindowFixture f;
        // A spy counts the emissions. The window must be exposed before minimising, or the state
        // change could happen before any window exists.
        QSignalSpy toTray(f.window.get(), &MainWindow::toTrayRequested);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.window->setWindowState(Qt::WindowMinimized);
        // Minimising asks once. Restoring afterwards does not ask again.
        QCOMPARE(toTray.count(), 1);
        f.window->setWindowState(Qt::WindowNoState);
        QCOMPARE(toTray.count(), 1);
    }

    void titleBarCloseOnlyAsksToGoIntoTheTray() {
        MainWindowFixture f;
        QSignalSpy close(f.window.get(), &MainWindow::closeRequested);
        QSignalSpy toTray(f.window.get(), &MainWindow::toTrayRequested);
        f.window->show();
        // close() returns false because the close is refused. The window asks to go to the tray
        // instead and does not emit closeRequested.
        QVERIFY(!f.window->close());
        QCOMPARE(toTray.count(), 1);
        QCOMPARE(close.count(), 0);
    }

    // The emergency level starts at 30 with Check1 ticked. Replacing the selected text with "25"
    // stores 25 and clears Check1.
    void typingLevel1ClearsCheck1() {
        MainWindowFixture f;
        auto* level1 = f.find<QLineEdit>("txt_Level1");
        auto* check1 = f.find<QCheckBox>("Check1");
        QCOMPARE(level1->text(), QStringLiteral("30"));
        QVERIFY(check1->isChecked());
        level1->selectAll();
        QTest::keyClicks(level1, QStringLiteral("25"));
        QCOMPARE(f.state.txt_Level1(), std::optional<int>(25));
        QCOMPARE(f.state.Check1(), 0);
        QVERIFY(!check1->isChecked());
        // No more than two characters can be typed.
        QTest::keyClicks(level1, QStringLiteral("7"));
        QCOMPARE(f.state.txt_Level1(), std::optional<int>(25));
        // Ticked again, it is cleared by the next edit.
        check1->click();
        QCOMPARE(f.state.Check1(), 1);
        // A backspace turns "25" into "2". That is again an edit of the level, so Check1, ticked a
        // moment earlier, is cleared.
        QTest::keyClick(level1, Qt::Key_Backspace);
        QCOMPARE(f.state.txt_Level1(), std::optional<int>(2));
        QCOMPARE(f.state.Check1(), 0);
    }

    // Each row gives the field, the keys typed, the text the field then shows and the number
    // stored. -1 means the state holds no number.
    void typingWritesTheState_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored"); // -1: none
        // "805" is cut to "80" because the field takes only two characters.
        QTest::newRow("txt_Level3: two digits at most") << "txt_Level3"
                                                        << "805"
                                                        << "80" << 80;
        QTest::newRow("Text1: four digits at most") << "Text1"
                                                    << "102400"
                                                    << "1024" << 1024;
        // Only digits are accepted, so of "-1a2,5" just "125" reaches the field.
        QTest::newRow("letters and signs are not taken") << "Text1"
                                                         << "-1a2,5"
                                                         << "125" << 125;
        // The field keeps "05" as typed, while the state holds the number 5.
        QTest::newRow("leading zero stays as typed") << "txt_Level3"
                                                     << "05"
                                                     << "05" << 5;
        QTest::newRow("emptied field holds no number") << "Text1"
                                                       << ""
                                                       << "" << -1;
    }

    // The field is emptied with Delete before typing, so the row's keys make up its whole text.
    void typingWritesTheState() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        MainWindowFixture f;
        auto* edit = f.window->findChild<QLineEdit*>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        // Only txt_Level3 and Text1 appear in the rows, so any other name reads Text1.
        const auto state =
            name == QStringLiteral("txt_Level3") ? f.state.txt_Level3() : f.state.Text1();
        QCOMPARE(edit->text(), shown);
        QCOMPARE(state, stored < 0 ? std::nullopt : std::optional<int>(stored));
        // Edits to these fields leave Check1 ticked. Only edits to the emergency level clear it.
        QCOMPARE(f.state.Check1(), 1);
    }

    void typingTxtMBWritesItsText() {
        MainWindowFixture f;
        auto* edit = f.find<QLineEdit>("txtMB");
        edit->selectAll();
        // Of eight digits typed, six fit, and txtMB is stored as text rather than as a number.
        QTest::keyClicks(edit, QStringLiteral("12345678"));
        QCOMPARE(f.state.txtMB(), QStringLiteral("123456"));
    }

    void stateShowsInTheFields() {
        MainWindowFixture f;
        // Settings as a loaded options file sets them, the emergency level's included: only an
        // edit in the window clears Check1.
        Settings loaded;
        // Setting a level from the program shows it in the field without clearing Check1.
        loaded.txt_Level1 = 5;
        loaded.txt_Level3 = 80;
        loaded.Text1 = 1024;
        loaded.Check2 = 1;
        // The value 2 shows as a partly checked box.
        loaded.Check3 = 2;
        f.state.setSettings(loaded);
        QCOMPARE(f.find<QLineEdit>("txt_Level1")->text(), QStringLiteral("5"));
        QCOMPARE(f.find<QLineEdit>("txt_Level3")->text(), QStringLiteral("80"));
        QCOMPARE(f.find<QLineEdit>("Text1")->text(), QStringLiteral("1024"));
        QCOMPARE(f.find<QCheckBox>("Check1")->checkState(), Qt::Checked);
        QCOMPARE(f.find<QCheckBox>("Check2")->checkState(), Qt::Checked);
        QCOMPARE(f.find<QCheckBox>("Check3")->checkState(), Qt::PartiallyChecked);
        // A number wider than the field (from a file edited by hand) is shown whole.
        f.state.setText1(-1234);
        QCOMPARE(f.find<QLineEdit>("Text1")->text(), QStringLiteral("-1234"));
        f.state.setText1(std::nullopt);
        QCOMPARE(f.find<QLineEdit>("Text1")->text(), QString());
    }

    // Text set by the program may be longer than the field's typing limit. The limit applies only
    // to keys pressed in the field.
    void longTextFromTheProgramIsShownWhole() {
        MainWindowFixture f;
        auto* txtMB = f.find<QLineEdit>("txtMB");
        f.state.setTxtMB(QStringLiteral("12345678"));
        QCOMPARE(txtMB->text(), QStringLiteral("12345678"));
        // The user may shorten it, and from then on types no more than six characters.
        txtMB->end(false);
        QTest::keyClick(txtMB, Qt::Key_Backspace);
        QTest::keyClick(txtMB, Qt::Key_Backspace);
        QTest::keyClick(txtMB, Qt::Key_Backspace);
        QTest::keyClicks(txtMB, QStringLiteral("99"));
        QCOMPARE(f.state.txtMB(), QStringLiteral("123459"));
    }

    // Check3 starts unticked and one click gives 1. Check1 starts ticked and one click gives 0.
    void clicksOnCheckBoxesWriteTheState() {
        MainWindowFixture f;
        f.find<QCheckBox>("Check3")->click();
        QCOMPARE(f.state.Check3(), 1);
        f.find<QCheckBox>("Check1")->click();
        QCOMPARE(f.state.Check1(), 0);
        // A greyed box becomes checked when clicked, and is then an ordinary box again.
        f.state.setCheck2(2);
        f.find<QCheckBox>("Check2")->click();
        QCOMPARE(f.state.Check2(), 1);
        QVERIFY(!f.find<QCheckBox>("Check2")->isTristate());
    }

    void rowsAndFreeMemoryBar() {
        MainWindowFixture f;
        f.memory.setStatus(machine(57));
        // The granularity is read and shown before the first sample. It fills row 7 and that row's
        // caption, which sampling leaves alone.
        f.sampler.readGranularity();
        f.sampler.showGranularity();
        // A sample fills rows 0 to 6 and sets the free-memory bar. The load of 57 shows as the
        // text "57", and the bar shows 100 - 57 = 43.
        f.sampler.RefreshMemStat();
        QCOMPARE(f.find<QLabel>("lblMemStat(0)")->text(), QStringLiteral("57"));
        QCOMPARE(f.find<QLabel>("lblMemStat(1)")->text(), QStringLiteral("536,870,912 Bytes"));
        QCOMPARE(f.find<QLabel>("lblMemStat(7)")->text(), QStringLiteral("65,536 Bytes"));
        QCOMPARE(f.find<QLabel>("lblCaption(7)")->text(), QStringLiteral("Allocation granularity"));
        QCOMPARE(f.find<QProgressBar>("ProgressBar2")->value(), 43);
        f.memory.setStatus(machine(80));
        f.sampler.RefreshMemStat();
        // A second sample at a load of 80 moves the bar to 100 - 80 = 20.
        QCOMPARE(f.find<QProgressBar>("ProgressBar2")->value(), 20);
    }

    void rowTexts_data() {
        // The rows as the panel shows them: the figures with the mask, " Bytes" after rows 1 to
        // 7, the placeholder before a value.
        QTest::addColumn<QString>("locale");
        // A load of -1 means no sample is taken in that row.
        QTest::addColumn<qint64>("load");
        QTest::addColumn<QStringList>("rows");
        const QStringList us = {"57",
                                "536,870,912 Bytes",
                                "230,686,720 Bytes",
                                "1,610,612,736 Bytes",
                                "1,073,741,824 Bytes",
                                "140,737,488,289,792 Bytes",
                                "140,737,000,000,000 Bytes",
                                "65,536 Bytes"};
        QTest::newRow("each row its own field") << "en_US" << qint64(57) << us;
        QStringList zero = us;
        zero[0] = QString();
        // A load of 0 leaves row 0 empty, while the byte rows are still filled.
        QTest::newRow("a load of 0 % is an empty row") << "en_US" << qint64(0) << zero;
        // Under a German locale the same figures are grouped with dots.
        QTest::newRow("dot separators") << "de_DE" << qint64(57)
                                        << QStringList{"57",
                                                       "536.870.912 Bytes",
                                                       "230.686.720 Bytes",
                                                       "1.610.612.736 Bytes",
                                                       "1.073.741.824 Bytes",
                                                       "140.737.488.289.792 Bytes",
                                                       "140.737.000.000.000 Bytes",
                                                       "65.536 Bytes"};
        // Without a sample the labels keep their design-time text "Label1", except row 7, which
        // showGranularity has filled.
        QStringList none(8, QStringLiteral("Label1"));
        none[7] = QStringLiteral("65,536 Bytes");
        QTest::newRow("granularity shown, no sample yet") << "en_US" << qint64(-1) << none;
    }
    void rowTexts() {
        QFETCH(QString, locale);
        QFETCH(qint64, load);
        QFETCH(QStringList, rows);
        // The scope is declared before the fixture, so it is destroyed after it and covers the
        // fixture's whole life. The virtual figures need more than 32 bits.
        const LocaleScope scope{QLocale(locale)};
        MainWindowFixture f;
        f.sampler.readGranularity();
        f.sampler.showGranularity();
        if (load >= 0) {
            MemoryStatus status;
            status.dwMemoryLoad = load;
            status.dwTotalPhys = 536870912;
            status.dwAvailPhys = 230686720;
            status.dwTotalPageFile = 1610612736;
            status.dwAvailPageFile = 1073741824;
            // These virtual-memory figures exceed 32 bits.
            status.dwTotalVirtual = 140737488289792;
            status.dwAvailVirtual = 140737000000000;
            f.memory.setStatus(status);
            f.sampler.RefreshMemStat();
        }
        for (int row = 0; row < 8; ++row) {
            const QString name = QStringLiteral("lblMemStat(%1)").arg(row);
            QCOMPARE(f.window->findChild<QLabel*>(name)->text(), rows.at(row));
            // The label text and the panel's own rowText must agree for every row.
            QCOMPARE(DetailsPanel::rowText(f.sampler, row), rows.at(row));
        }
    }

    void rowsFollowTheLocaleAtTheNextSample() {
        MainWindowFixture f;
        f.memory.setStatus(machine(57));
        f.sampler.RefreshMemStat();
        // The locale changes between two samples. The second sample uses the new separators, which
        // shows that the figures are formatted each time a sample is taken.
        const LocaleScope scope{QLocale(QLocale::German, QLocale::Germany)};
        f.memory.setStatus(machine(58));
        f.sampler.RefreshMemStat();
        QCOMPARE(f.find<QLabel>("lblMemStat(0)")->text(), QStringLiteral("58"));
        QCOMPARE(f.find<QLabel>("lblMemStat(1)")->text(), QStringLiteral("536.870.912 Bytes"));
    }

    void refreshIntervalHasOneCopy() {
        // The hidden field shows the sampler's interval and hands on what is typed into it.
        MainWindowFixture f;
        auto* field = f.find<QLineEdit>("txtRefresh");
        // The field starts with an interval of 1000.
        QCOMPARE(field->text(), QStringLiteral("1000"));
        f.sampler.setTxtRefresh(QStringLiteral("500"));
        QCOMPARE(field->text(), QStringLiteral("500"));
        // The timer runs before the edit, so typing "250" changes the running timer's interval,
        // and the timer stays active.
        f.sampler.startTimer1();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("250"));
        QCOMPARE(f.sampler.txtRefresh(), QStringLiteral("250"));
        QCOMPARE(f.sampler.Timer1().interval(), 250);
        QVERIFY(f.sampler.Timer1().isActive());
    }

    void optimisationPanelFollowsTheRun() {
        MainWindowFixture f;
        // Each setter on the run panel writes straight through to its widget. The window needs to
        // be neither shown nor exposed for that.
        RunPanel& panel = f.runPanel;
        panel.setLblCantFree(QStringLiteral("too small"));
        panel.setLblCantFreeVisible(true);
        panel.setLblPages(QStringLiteral("8,192"));
        panel.setLblBytesToFree(QStringLiteral("536,870,912"));
        panel.setLblBaseAddr(QStringLiteral("268,435,456"));
        panel.setProgressMax(8192);
        panel.setProgressVisible(true);
        panel.setCombo1(
            QStringList{QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32")});
        QCOMPARE(f.find<QLabel>("lblCantFree")->text(), QStringLiteral("too small"));
        QVERIFY(!f.find("lblCantFree")->isHidden());
        QCOMPARE(f.find<QLabel>("lblPages")->text(), QStringLiteral("8,192"));
        QCOMPARE(f.find<QLabel>("lblBytesToFree")->text(), QStringLiteral("536,870,912"));
        QCOMPARE(f.find<QLabel>("lblBaseAddr")->text(), QStringLiteral("268,435,456"));
        auto* bar = f.find<QProgressBar>("ProgressBar1");
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->maximum(), 8192);
        panel.setProgressValue(5000);
        QCOMPARE(bar->value(), 5000);
        auto* combo = f.find<QComboBox>("Combo1");
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(2), QStringLiteral("32"));
        // A new list has no selection: the field is blank until an entry is selected.
        QCOMPARE(combo->currentIndex(), -1);
        // Selecting by index fills the field with that entry.
        panel.setCombo1Index(2);
        QCOMPARE(combo->currentText(), QStringLiteral("32"));
        // Hiding the warning label again sets its hidden flag.
        panel.setLblCantFreeVisible(false);
        QVERIFY(f.find("lblCantFree")->isHidden());
    }

    // Each button only emits its signal: cbFree emits goClicked, Command2 emits saveClicked and
    // Command1 emits closeRequested. The test checks only the count of each signal.
    void buttonsLeaveAsSignals() {
        MainWindowFixture f;
        QSignalSpy go(f.window.get(), &MainWindow::goClicked);
        QSignalSpy save(f.window.get(), &MainWindow::saveClicked);
        QSignalSpy close(f.window.get(), &MainWindow::closeRequested);
        f.find<QPushButton>("cbFree")->click();
        f.find<QPushButton>("Command2")->click();
        f.find<QPushButton>("Command1")->click();
        QCOMPARE(go.count(), 1);
        QCOMPARE(save.count(), 1);
        QCOMPARE(close.count(), 1);
    }

    void onlyTheUsersPickRunsTheSizeList() {
        MainWindowFixture f;
        f.runPanel.setCombo1(
            QStringList{QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32")});
        QSignalSpy chosen(f.window.get(), &MainWindow::sizeChosen);
        auto* combo = f.find<QComboBox>("Combo1");
        // Selections set by code, directly or through the run panel, do not emit sizeChosen.
        combo->setCurrentIndex(0);
        // The selection that the run panel holds is shown, and is no pick either.
        f.runPanel.setCombo1Index(1);
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(chosen.count(), 0);
        // A Down key moves the selection from entry 1 to entry 2, which counts as the user's pick.
        // It emits once, with index 2.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 2);
    }

    void languageAndAboutHideTheWindowFirst() {
        MainWindowFixture f;
        f.window->show();
        bool hiddenAtLanguage = false;
        // The handler records whether the window is hidden at the moment the signal arrives, so
        // the window must hide before it emits.
        QObject::connect(f.window.get(), &MainWindow::languageRequested,
                         [&] { hiddenAtLanguage = f.window->isHidden(); });
        f.find<QToolButton>("CoolButton3")->click();
        QVERIFY(hiddenAtLanguage);

        f.window->show();
        bool hiddenAtAbout = false;
        QObject::connect(f.window.get(), &MainWindow::aboutRequested,
                         [&] { hiddenAtAbout = f.window->isHidden(); });
        // Image2 is clicked with the mouse inside its icon area rather than through click(). The
        // window is still hidden after the signal has been handled.
        QTest::mouseClick(f.find("Image2"), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(hiddenAtAbout);
        QVERIFY(f.window->isHidden());
    }

    void clearLogWritesTheHeader() {
        MainWindowFixture f;
        // The two earlier entries must be gone after the clear. What remains is four entries, with
        // the header line second.
        f.log.append(QStringLiteral("older"));
        f.log.append(QStringLiteral("entries"));
        f.find<QPushButton>("Command4")->click();
        QCOMPARE(f.log.entries().size(), 4);
        QCOMPARE(f.log.entries().at(1), QStringLiteral(" Tavlin " TAVLIN_PROJECT_VERSION " log"));
        // The list shows the log's four rows, so its model follows the cleared log.
        QCOMPARE(f.find<QListView>("lst_Log")->model()->rowCount(), 4);
    }

    void hoverShowsAnEntrysFiguresUnderIt() {
        MainWindowFixture f;
        f.log.append(QStringLiteral("first"));
        // This entry carries a second text. Its tooltip shows the two texts joined by a line
        // break.
        f.log.append(QStringLiteral("Within a minute, 140 MB came back from swap and disk"),
                     QStringLiteral("From swap 100 MB, from files 40 MB"));
        f.log.append(QStringLiteral("plain"));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        clickAll(f, QStringLiteral("4"));
        auto* list = f.find<QListView>("lst_Log");
        // One row's height is taken from the list and used to aim the pointer at the middle of
        // rows 1 and 2.
        const int h = list->sizeHintForRow(0);
        QVERIFY(h > 0);
        QTest::mouseMove(list->viewport(), QPoint(20, h + h / 2));
        QCOMPARE(list->toolTip(), QStringLiteral("Within a minute, 140 MB came back from swap and "
                                                 "disk\nFrom swap 100 MB, from files 40 MB"));
        QTest::mouseMove(list->viewport(), QPoint(20, 2 * h + h / 2));
        QCOMPARE(list->toolTip(), QStringLiteral("plain"));
    }

    void hoverShowsTheEntryUnderThePointer() {
        MainWindowFixture f;
        // Sixty long entries overflow the list, so it can scroll and the entries are wider than
        // the view.
        for (int i = 0; i < 60; ++i)
            f.log.append(QStringLiteral("entry %1 ").arg(i) + QString(80, QLatin1Char('x')));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        clickAll(f, QStringLiteral("4"));
        auto* list = f.find<QListView>("lst_Log");
        QWidget* viewport = list->viewport();
        const int h = list->sizeHintForRow(0);
        QVERIFY(h > 0);
        const auto moveTo = [&](int y) { QTest::mouseMove(viewport, QPoint(20, y)); };

        // Row 0 matches the starting hovered index, so nothing is set and the tooltip stays empty.
        moveTo(h / 2); // entry 0, the hovered index it starts with: no tooltip
        QCOMPARE(list->toolTip(), QString());
        // At 2h + 1 the pointer is one pixel inside row 2.
        moveTo(2 * h + 1);
        QCOMPARE(list->toolTip(), f.log.entries().at(2));

        // A help event over the list shows that tooltip, in full.
        QHelpEvent help(QEvent::ToolTip, QPoint(20, 2 * h + 1),
                        viewport->mapToGlobal(QPoint(20, 2 * h + 1)));
        // The help event is sent to the viewport. QToolTip then shows the whole entry, not a text
        // cut to the list's width.
        QApplication::sendEvent(viewport, &help);
        QCOMPARE(QToolTip::text(), f.log.entries().at(2));

        // After scrolling, the first visible entry counts.
        list->scrollTo(f.log.index(10), QAbstractItemView::PositionAtTop);
        QCOMPARE(list->indexAt(QPoint(1, 1)).row(), 10);
        moveTo(1);
        QCOMPARE(list->toolTip(), f.log.entries().at(10));

        // Past the last entry the tooltip is cleared.
        f.log.clearAndWriteHeader();
        moveTo(viewport->height() - 2);
        QCOMPARE(list->toolTip(), QString());
    }

    void startUpBindsCaptionsAndLeavesOnlyTheHeader() {
        // The start-up reads its files from the current directory, so both files are written into
        // a temporary directory that becomes current for the start.
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("LANGUAGE.DRV")),
                          MainWindowFixture::numberedLines(194)));
        // Automatic optimisation off in the saved options: no run adds its entries.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("TAVLIN.INI")),
                          QByteArray("00000300700256\r\n")));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        FakePlatform fake;
        // A load of 90 makes start-up write log entries, but the entry count below shows that only
        // the header is left.
        fake.memory->setStatus(machine(90)); // emergency at start-up writes log entries
        RecordingMessages messages;
        RecordingProcess process;
        TavlinApp app(fake.take(), messages, process);
        app.start();
        // The previous directory is restored right after start, so later tests do not run inside
        // the temporary directory.
        QDir::setCurrent(before);

        MainWindow& window = app.mainWindow();
        QVERIFY(!window.isHidden());
        QCOMPARE(window.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(),
                 QStringLiteral("L26"));
        QCOMPARE(app.log().entries().size(), 4);
        QCOMPARE(app.log().entries().at(1),
                 QStringLiteral(" Tavlin " TAVLIN_PROJECT_VERSION " log"));
        // The list shows the application's log object itself as its model.
        QCOMPARE(window.findChild<QListView*>(QStringLiteral("lst_Log"))->model(), &app.log());

        // The close button removes the icon and ends the process. The end is an exception
        // here, which must not pass through the widget library's frames: they are built without
        // exception support and would skip their clean-up, so the button's signal is emitted
        // as its click would emit it.
        QVERIFY_THROWS_EXCEPTION(
            ProcessEnded,
            emit window.findChild<QPushButton*>(QStringLiteral("Command1"))->clicked());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
