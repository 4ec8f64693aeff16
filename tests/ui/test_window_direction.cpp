// The windows follow the direction in which the active language is written: a right-to-left
// language mirrors every window, a left-to-right one puts them back, at start-up and when the
// user changes the language while the program runs.

#include "AboutWindow.h"
#include "AppFixture.h"
#include "DesktopPorts.h"
#include "GraphPanel.h"
#include "LanguageWindow.h"
#include "LocaleScope.h"
#include "MainWindowFixture.h"
#include "TrayMenu.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// A small Hebrew language file of the tests' own.
QByteArray hebrewFile() {
    return readFile(fixturesDir() + QStringLiteral("/languages/Ivrit/Ivrit.drv"));
}

/// The program with two installed languages, English and Hebrew, `active` in LANGUAGE.DRV,
/// loaded, with its main window shown on the big machine's figures.
struct TwoLanguages : AppInFolder {
    explicit TwoLanguages(const QString& active = QStringLiteral("English")) {
        writeFile(dir.filePath("lang/English/English.drv"), languageFile("en", "English"));
        writeFile(dir.filePath("lang/Ivrit/Ivrit.drv"), hebrewFile());
        writeFile(dir.filePath("LANGUAGE.DRV"),
                  readFile(dir.filePath("lang/" + active + "/" + active + ".drv")));
        fake.memory->setStatus(bigMachine());
        app->startup().ensureMainLoaded();
        app->mainWindow().show();
    }

    /// The user opens the chooser, opens the language's folder and presses OK.
    void choose(const QString& folder) {
        app->openLanguageChooser();
        LanguageWindow* chooser = app->languageWindow();
        QVERIFY(chooser);
        chooser->chooser().setPath(dir.filePath("lang/" + folder));
        QTest::mouseClick(chooser->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        QVERIFY(messages.boxes.empty());
        // The layouts take their new places when the event loop comes round.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QWidget* main(const char* name) { return app->mainWindow().findChild<QWidget*>(name); }
};

/// The left edge of `widget` in its window's coordinates.
int leftIn(const QWidget* widget) {
    return widget->mapTo(widget->window(), QPoint(0, 0)).x();
}

/// The order from left to right of two controls of one window, as the user sees them.
bool standsLeftOf(const QWidget* left, const QWidget* right) {
    return leftIn(left) + left->width() <= leftIn(right);
}

} // namespace

class TestWindowDirection : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }

    // Each window as a right-to-left language puts it, then as a left-to-right one does.
    void changeOfLanguageTurnsEveryWindow_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("to Hebrew") << QStringLiteral("Ivrit") << true;
        QTest::newRow("to English") << QStringLiteral("English") << false;
    }

    void changeOfLanguageTurnsEveryWindow() {
        QFETCH(QString, folder);
        QFETCH(bool, rightToLeft);
        // From the other direction to this one.
        TwoLanguages a(rightToLeft ? QStringLiteral("English") : QStringLiteral("Ivrit"));
        QCOMPARE(a.app->mainWindow().isRightToLeft(), !rightToLeft);
        a.choose(folder);
        QCOMPARE(QGuiApplication::layoutDirection(),
                 rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);

        // The main window: captions at the reading's start, figures at its end, the banner
        // where the reading starts, the first panel button first, Close at the end.
        MainWindow& main = a.app->mainWindow();
        QTRY_VERIFY(main.isVisible());
        QCOMPARE(main.isRightToLeft(), rightToLeft);
        QCOMPARE(standsLeftOf(a.main("lblMemStat(1)"), a.main("lblCaption(1)")), rightToLeft);
        QCOMPARE(standsLeftOf(a.main("lblCaption(1)"), a.main("lblMemStat(1)")), !rightToLeft);
        // The figures at the far side from their captions, aligned with the load and its "%".
        const auto* figure = qobject_cast<QLabel*>(a.main("lblMemStat(1)"));
        QCOMPARE(figure->alignment() & (Qt::AlignLeft | Qt::AlignRight),
                 rightToLeft ? Qt::AlignLeft : Qt::AlignRight);
        QVERIFY(figure->alignment().testFlag(Qt::AlignAbsolute));
        QCOMPARE(standsLeftOf(a.main("Label12"), a.main("lblMemStat(0)")), rightToLeft);
        QCOMPARE(standsLeftOf(a.main("Image2"), a.main("Image1")), rightToLeft);
        QCOMPARE(standsLeftOf(a.main("CoolButton4"), a.main("CoolButton1")), rightToLeft);
        QCOMPARE(leftIn(a.main("Command1")) < main.width() / 2, rightToLeft);
        // The graph: its scale beside the newest bar.
        auto* graph = main.findChild<GraphPanel*>();
        QVERIFY(graph);
        QCOMPARE(standsLeftOf(a.main("Label8"), a.main("picBarBox")), rightToLeft);
        QCOMPARE(graph->graphPicture().mirrored(), rightToLeft);
        QVERIFY2(layoutProblems(&main, mainWindowRules()).isEmpty(),
                 qPrintable(layoutProblems(&main, mainWindowRules()).join(QStringLiteral("; "))));

        // About, the chooser, a message box and the tray menu, opened after the change.
        a.app->openAbout();
        AboutWindow* about = a.app->aboutWindow();
        QVERIFY(about);
        QCOMPARE(about->isRightToLeft(), rightToLeft);
        QCOMPARE(standsLeftOf(about->findChild<QWidget*>("lbl_DRVLanguage"),
                              about->findChild<QWidget*>("Label9")),
                 rightToLeft);
        a.app->openLanguageChooser();
        QCOMPARE(a.app->languageWindow()->isRightToLeft(), rightToLeft);
        const auto box = QtMessageBoxes::create(MessageIcon::Information, QStringLiteral("-"));
        QCOMPARE(box->isRightToLeft(), rightToLeft);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCOMPARE(standsLeftOf(box->findChild<QWidget*>("qt_msgbox_label"),
                              box->findChild<QWidget*>("qt_msgboxex_icon_label")),
                 rightToLeft);
        QCOMPARE(a.app->trayMenu().isRightToLeft(), rightToLeft);
    }

    void startsInTheDirectionOfTheSavedLanguage_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("Hebrew") << QStringLiteral("Ivrit") << true;
        QTest::newRow("English") << QStringLiteral("English") << false;
    }

    void startsInTheDirectionOfTheSavedLanguage() {
        QFETCH(QString, folder);
        QFETCH(bool, rightToLeft);
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
        TwoLanguages a(folder);
        QCOMPARE(a.app->mainWindow().isRightToLeft(), rightToLeft);
        QCOMPARE(a.app->trayMenu().isRightToLeft(), rightToLeft);
    }

    // The figures keep the digits and separators of the user's locale in either direction.
    void figuresInTheDigitsOfTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("total");
        QTest::newRow("en_US, Hebrew") << QStringLiteral("en_US") << QStringLiteral("Ivrit")
                                       << QStringLiteral("68,719,476,736 Bytes");
        QTest::newRow("de_DE, Hebrew") << QStringLiteral("de_DE") << QStringLiteral("Ivrit")
                                       << QStringLiteral("68.719.476.736 Bytes");
        QTest::newRow("ar_EG, English") << QStringLiteral("ar_EG") << QStringLiteral("English")
                                        << QStringLiteral("٦٨٬٧١٩٬٤٧٦٬٧٣٦ Bytes");
        QTest::newRow("ar_EG, Hebrew") << QStringLiteral("ar_EG") << QStringLiteral("Ivrit")
                                       << QStringLiteral("٦٨٬٧١٩٬٤٧٦٬٧٣٦ Bytes");
    }

    void figuresInTheDigitsOfTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, folder);
        QFETCH(QString, total);
        const LocaleScope scope{QLocale(locale)};
        TwoLanguages a(folder);
        QCOMPARE(qobject_cast<QLabel*>(a.main("lblMemStat(1)"))->text(), total);
    }

    // The first run's chooser has fixed English captions: left to right, even when the
    // LANGUAGE.DRV left from before is written right to left.
    void firstRunChooserReadsLeftToRight() {
        TwoLanguages a(QStringLiteral("Ivrit"));
        QVERIFY(a.app->mainWindow().isRightToLeft());
        writeFile(a.dir.filePath("START.1ST"), {});
        a.app->openLanguageChooser();
        QVERIFY(a.app->languageWindow()->chooser().firstRun());
        QVERIFY(a.app->languageWindow()->isLeftToRight());
    }
};

QTEST_MAIN(TestWindowDirection)
#include "test_window_direction.moc"
