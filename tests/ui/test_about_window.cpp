/*
 * Qt Test cases for the About window: its version string, the captions bound from the language
 * table, where its controls stand at the design's font size and how it grows at 12 pt. They also
 * cover its links, its Close and update buttons, the Enter key, and how TavlinApp reopens it.
 * AboutFixture writes a LANGUAGE.DRV into a temporary folder, loads it into a LanguageTable and
 * opens the window over recording ports. Its shared journal records the order of calls on the main
 * window and the messages. Tests that change the application font rely on cleanup to restore the
 * font captured in initTestCase.
 */
#include "AboutWindow.h"
#include "FakePlatform.h"
#include "LanguageFixtures.h"
#include "LanguageTable.h"
#include "LayoutCheck.h"
#include "MainWindow.h"
#include "RecordingPorts.h"
#include "TavlinApp.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// Receives the addresses that QDesktopServices::openUrl would hand to the browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Holds the addresses in the order the clicks produced them.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by its name "open" once it is registered as a scheme's
    // handler.
    void open(const QUrl& url) { opened << url; }
};

/// An About window over a language table, with recording ports.
struct AboutFixture {
    // The temporary folder holds LANGUAGE.DRV and is the default update folder.
    QTemporaryDir dir;
    LanguageTable table;
    // One journal is shared by both ports, so it records the order of main-window and message
    // calls together.
    QStringList journal;
    RecordingWindow main;
    RecordingMessages messages;
    // The window deletes itself on Close. The QPointer then becomes null, and the destructor's
    // delete does nothing.
    QPointer<AboutWindow> window;

    explicit AboutFixture(const QString& updateFolder = {},
                          const QByteArray& language = languageFile("en", "English")) {
        main.journal = &journal;
        messages.journal = &journal;
        QVERIFY(writeFile(dir.filePath("LANGUAGE.DRV"), language));
        table.Set_Language(dir.path());
        // An empty update folder falls back to the language folder, which holds no update program.
        window = new AboutWindow(table, main, messages,
                                 updateFolder.isEmpty() ? dir.path() : updateFolder);
        window->open();
    }
    ~AboutFixture() { delete window; }

    /// Where the control named `name` lies in the window.
    QRect place(const char* name) const {
        const auto* control = window->findChild<QWidget*>(QString::fromLatin1(name));
        // The control's top-left corner is mapped into window coordinates, so nested controls
        // compare with the design's window positions.
        return {control->mapTo(window.data(), QPoint(0, 0)), control->size()};
    }
    QString text(const char* name) const {
        // Buttons are looked up first; otherwise the name must belong to a label.
        if (auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name)))
            return button->text();
        return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    void click(const char* name) {
        QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }
};

#ifdef Q_OS_UNIX
/// An update program that notes each start in "runs.txt" beside itself.
bool writeUpdateProgram(const QString& path) {
    // Each start of the script appends one "run" line to runs.txt in its own folder.
    if (!writeFile(path, "#!/bin/sh\necho run >> \"$(dirname \"$0\")/runs.txt\"\n"))
        return false;
    // Execute permission is added for owner, group and others, keeping the existing permissions.
    return QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner |
                                           QFile::ExeGroup | QFile::ExeOther);
}
#endif

int runs(const QString& folder) {
    // Each run of the script adds one line, so the newline count is the number of starts.
    return readFile(QDir(folder).filePath("runs.txt")).count('\n');
}

} // namespace

class TestAboutWindow : public QObject {
    Q_OBJECT
private slots:
    // The desktop font is captured before any test changes it; cleanup restores it after every
    // test.
    void initTestCase() { m_desktopFont = QApplication::font(); }

    void cleanup() { QApplication::setFont(m_desktopFont); }

    void versionText_data() {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("text");
        QTest::newRow("four-digit revision") << 3 << 2 << 2019 << "3.2.2019";
        // Only major 0 adds " BETA", as the row for major 10 shows.
        QTest::newRow("major 0 is a beta") << 0 << 9 << 15 << "0.9.15 BETA";
        QTest::newRow("no leading zeros") << 2 << 0 << 7 << "2.0.7";
        QTest::newRow("major 10 is no beta") << 10 << 0 << 0 << "10.0.0";
    }

    void versionText() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(QString, text);
        QCOMPARE(AboutWindow::versionText({major, minor, revision}), text);
    }

    void windowAndRows() {
        AboutFixture f;
        AboutWindow& w = *f.window;
        QCOMPARE(w.objectName(), QStringLiteral("About"));
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        // The size is at least the design's 432x279 and fixed, since the minimum equals the
        // maximum.
        QVERIFY(w.width() >= 432 && w.height() >= 279);
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(w.findChild<QLabel*>("Image1")->pixmap().size(), QSize(244, 60));

        // Each caption label with the English design caption it keeps, right-aligned in white.
        const QList<std::pair<const char*, const char*>> rows = {
            {"Label12", "Product version"}, {"Label1", "Created by"},
            {"Label8", "e-Mail"},           {"Label5", "Developed by"},
            {"Label3", "Page product"},     {"Label11", "Language driver version"},
            {"Label9", "Language"},         {"Label10", "Driver made by"}};
        for (const auto& [name, caption] : rows) {
            auto* label = w.findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY2(label, name);
            QCOMPARE(label->text(), QString::fromLatin1(caption));
            QVERIFY(label->alignment().testFlag(Qt::AlignRight));
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        }
        QCOMPARE(f.text("lbl_Version"), QStringLiteral(TAVLIN_PROJECT_VERSION));
        QCOMPARE(f.text("lbl_Copyright"), QString::fromLatin1(kLegalCopyright));
        // The value labels come from the language file's lines: version from 3, language from 4,
        // maker from 2. Close comes from 121 and the bug-report link from 120.
        QCOMPARE(f.text("lbl_DRVVersion"), QStringLiteral("en line 3"));
        QCOMPARE(f.text("lbl_DRVLanguage"), QStringLiteral("en line 4"));
        QCOMPARE(f.text("lbl_DriverMade"), QStringLiteral("en line 2"));
        QCOMPARE(f.text("Command1"), QStringLiteral("en line 121"));
        // No language line is bound to the update button, so it keeps its design caption.
        QCOMPARE(f.text("Command3"), QStringLiteral("internetUpdate..."));
        QVERIFY(f.text("WebLink1").contains(QStringLiteral(">en line 120<")));
        QVERIFY(f.text("WebLink2").contains(QStringLiteral(">Forum<")));
        QCOMPARE(w.findChild<QLabel*>("lbl_Version")->palette().color(QPalette::WindowText),
                 QColor(Qt::yellow));
        QVERIFY(w.findChild<QPushButton*>("Command1")->font().bold());
    }

    void designArrangementAtTheDesignsFontSize() {
        // At 8 pt, next to the design's 8.25 pt interface font, every text fits the design's
        // size and each control stands where the design has it.
        setApplicationPointSize(8);
        AboutFixture f;
        // At 8 pt, the window is exactly the design's size rather than grown.
        QCOMPARE(f.window->size(), QSize(432, 279));
        QCOMPARE(f.place("Shape1"), QRect(0, 0, 432, 64));
        QCOMPARE(f.place("Image1"), QRect(0, 2, 244, 60));
        // Captions end at 150, values start 10 further; the language rows 14 below the others.
        QCOMPARE(f.place("Label12"), QRect(8, 72, 142, 18));
        QCOMPARE(f.place("lbl_Version").topLeft(), QPoint(160, 72));
        QCOMPARE(f.place("Label4").topLeft(), QPoint(160, 144));
        QCOMPARE(f.place("Label11"), QRect(8, 176, 142, 18));
        QCOMPARE(f.place("lbl_DriverMade").topLeft(), QPoint(160, 212));
        // The bottom band is 40 high and ends at the window's last row, 239 + 40 = 279.
        QCOMPARE(f.place("Shape5"), QRect(0, 239, 432, 40));
        QCOMPARE(f.place("Command3"), QRect(8, 246, 124, 26));
        QCOMPARE(f.place("WebLink2").x(), 146);
        QCOMPARE(f.place("Command1"), QRect(340, 246, 84, 26));
    }

    void growsWithItsTexts() {
        // A long bug-report caption at the largest font size: the window grows to show it,
        // and the band keeps its order with Close at the right.
        setApplicationPointSize(12);
        QByteArray language = languageFile("en", "English");
        language.replace("en line 120", "Send the makers a detailed report of what went wrong...");
        AboutFixture f({}, language);
        AboutWindow& w = *f.window;
        QVERIFY(w.width() > 432);
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(f.place("Command3").right() < f.place("WebLink2").left());
        QVERIFY(f.place("WebLink2").right() < f.place("WebLink1").left());
        QVERIFY(f.place("WebLink1").right() < f.place("Command1").left());
        // right() is x + width - 1, so Close ends 8 px in from the window's right edge.
        QCOMPARE(f.place("Command1").right(), w.width() - 1 - 8);
        // The only rule given is the design's minimum size: no overlays, backgrounds or drawings.
        const QStringList problems = layoutProblems(&w, {QSize(432, 279), {}, {}, {}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        // The button keeps the application point size rather than a fixed design size.
        QCOMPARE(w.findChild<QPushButton*>("Command1")->font().pointSizeF(), 12.0);
    }

    void emptyTable() {
        AboutFixture f;
        // Deleting through the QPointer nulls it, so the fixture's destructor will not delete the
        // replacement twice.
        delete f.window;
        LanguageTable empty;
        // The replacement is only built, not opened; its captions are read straight from the
        // constructor's binding.
        f.window = new AboutWindow(empty, f.main, f.messages, f.dir.path());
        // Every lookup gives empty text; what no binding touches keeps its design caption.
        QCOMPARE(f.text("lbl_DRVVersion"), QString());
        QCOMPARE(f.text("Command1"), QString());
        QCOMPARE(f.text("lbl_Version"), QStringLiteral(TAVLIN_PROJECT_VERSION));
        QCOMPARE(f.text("Command3"), QStringLiteral("internetUpdate..."));
        QVERIFY(f.text("WebLink2").contains(QStringLiteral(">Forum<")));
    }

    void linksOpenTheMakersPages_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("address");
        QTest::newRow("bug report")
            << "WebLink1" << QString::fromLatin1(kMakerWebSite) + "/bugreport.htm";
        QTest::newRow("forum") << "WebLink2" << QString::fromLatin1(kMakerWebSite) + "/forum";
    }

    void linksOpenTheMakersPages() {
        QFETCH(QString, link);
        QFETCH(QString, address);
        AboutFixture f;
        UrlRecorder browser;
        const QString scheme = QUrl(address).scheme();
        // Registering for the address's scheme makes openUrl call browser.open instead of starting
        // a browser. The handler is removed right after the click.
        QDesktopServices::setUrlHandler(scheme, &browser, "open");
        auto* label = f.window->findChild<QLabel*>(link);
        // The click lands 4 px in from the left at mid-height, over the start of the link text.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, label->height() / 2));
        QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(address)});
    }

    void closeBringsTheMainWindowBack() {
        AboutFixture f;
        f.click("Command1");
        // Close asks the main window to return to normal size and then show, in that order.
        QCOMPARE(f.journal, (QStringList{"Normal", "Show"}));
        // The window deletes itself later; delivering the deferred deletions now lets the QPointer
        // show it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.window.isNull());
    }

    void eachOpeningBindsAnew() {
        QTemporaryDir dir;
        FakePlatform fake;
        RecordingMessages messages;
        RecordingProcess process;
        // Unlike the fixture, this builds the whole application, so openAbout's own reuse and
        // rebinding are what is tested.
        TavlinApp app(fake.take(), messages, process);
        QVERIFY(writeFile(dir.filePath("LANGUAGE.DRV"), languageFile("en", "English")));
        app.language().Set_Language(dir.path());
        app.openAbout();
        QPointer<AboutWindow> first = app.aboutWindow();
        QCOMPARE(first->findChild<QLabel*>("lbl_DRVLanguage")->text(), QStringLiteral("en line 4"));

        // An open window keeps the captions it was opened with.
        QVERIFY(writeFile(dir.filePath("LANGUAGE.DRV"), languageFile("it", "Italiano")));
        app.language().Set_Language(dir.path());
        app.openAbout();
        // A second openAbout while the window is open returns the same window without rebinding
        // it.
        QCOMPARE(app.aboutWindow(), first.data());
        QCOMPARE(first->findChild<QLabel*>("lbl_DRVLanguage")->text(), QStringLiteral("en line 4"));

        QTest::mouseClick(first->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        QVERIFY(app.mainWindow().isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());

        // After Close, a new window is built and bound to the Italian table now loaded.
        app.openAbout();
        QVERIFY(app.aboutWindow());
        QCOMPARE(app.aboutWindow()->findChild<QLabel*>("lbl_DRVLanguage")->text(),
                 QStringLiteral("it line 4"));
        QCOMPARE(app.aboutWindow()->findChild<QPushButton*>("Command1")->text(),
                 QStringLiteral("it line 121"));
    }

    void updateProgramBesideTheExecutable_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("fetchver") << "fetchver";
        QTest::newRow("fetchver.exe") << "fetchver.exe";
    }

    void updateProgramBesideTheExecutable() {
#ifdef Q_OS_UNIX
        QFETCH(QString, name);
        QTemporaryDir folder;
        QVERIFY(writeUpdateProgram(folder.filePath(name)));
        AboutFixture f(folder.path());
        f.click("Command3");
        // QTRY_COMPARE polls because the program starts asynchronously.
        QTRY_COMPARE(runs(folder.path()), 1);
        // Each click starts it once more; the window stays open.
        f.click("Command3");
        QTRY_COMPARE(runs(folder.path()), 2);
        // A successful start shows no message box.
        QVERIFY(f.messages.boxes.empty());
        QVERIFY(f.window->isVisible());
#else
        QSKIP("the test's update program is a shell script");
#endif
    }

    void updateProgramMissing_data() {
        QTest::addColumn<QString>("setup");
        QTest::newRow("no update program") << "none";
        QTest::newRow("not executable") << "plain file";
        QTest::newRow("only on the search path") << "path";
    }

    void updateProgramMissing() {
#ifdef Q_OS_UNIX
        QFETCH(QString, setup);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QByteArray oldPath = qgetenv("PATH");
        // In "plain file", fetchver exists but has no execute bit. In "path", a runnable fetchver
        // exists only in a folder put first on PATH.
        if (setup == "plain file")
            QVERIFY(writeFile(folder.filePath("fetchver"), "#!/bin/sh\ntouch ran\n"));
        if (setup == "path") {
            QVERIFY(writeUpdateProgram(elsewhere.filePath("fetchver")));
            qputenv("PATH", elsewhere.path().toLocal8Bit() + ":" + oldPath);
        }
        AboutFixture f(folder.path());
        f.click("Command3");
        // PATH is restored right after the click, so later tests see the old value.
        qputenv("PATH", oldPath);
        // Exactly one exclamation box naming fetchver is shown. The script on PATH never ran, so
        // the update program is not looked up on the search path.
        QCOMPARE(f.messages.boxes.size(), 1u);
        QCOMPARE(f.messages.boxes[0].icon, MessageIcon::Exclamation);
        QVERIFY(f.messages.boxes[0].text.contains(QStringLiteral("fetchver")));
        QCOMPARE(runs(elsewhere.path()), 0);
        QVERIFY(f.window->isVisible());
#else
        QSKIP("needs Unix file permissions");
#endif
    }

    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        // Gives four rows: each button with Return and with keypad Enter.
        for (const char* button : {"Command3", "Command1"}) {
            QTest::addRow("%s, Return", button) << button << int(Qt::Key_Return);
            QTest::addRow("%s, keypad Enter", button) << button << int(Qt::Key_Enter);
        }
    }

    // Outside a dialog Qt leaves Enter to the button's own window; the About window makes it
    // press the button that has the focus, as Space does.
    void enterPressesTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        AboutFixture f;
        auto* target = f.window->findChild<QPushButton*>(button);
        QSignalSpy clicks(target, &QPushButton::clicked);
        // Tab focus mimics the user reaching the button from the keyboard.
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(clicks.count(), 1);
    }

private:
    QFont m_desktopFont;
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TestAboutWindow)
#include "test_about_window.moc"
