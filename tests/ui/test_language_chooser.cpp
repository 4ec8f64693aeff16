#include "AppState.h"
#include "FakePlatform.h"
#include "FileNames.h"
#include "LanguageFixtures.h"
#include "LanguageTable.h"
#include "LanguageWindow.h"
#include "LayoutCheck.h"
#include "MainWindow.h"
#include "RecordingPorts.h"
#include "TavlinApp.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileSystemModel>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tavlin;
using namespace tavlin::test;

namespace {

const QSize kFirstPicture(30, 20);
const QSize kSecondPicture(50, 10);
const QSize kFlag(40, 26);

/// Thirty folders under lang as an installation of many languages has them: plain folder
/// names, and each language's own name in its own script on line 4 of its file. "Notes" holds
/// no language file but a folder; Blank's file has no name on line 4.
const QList<std::pair<QString, QString>>& manyFolders() {
    static const QList<std::pair<QString, QString>> folders = {
        {"Arabic", "العربية"},
        {"Blank", " "},
        {"Catala", "Català"},
        {"Cestina", "Čeština"},
        {"Dansk", "Dansk"},
        {"Deutsch", "Deutsch"},
        {"Ellinika", "Ελληνικά"},
        {"English", "English"},
        {"Espanol", "Español"},
        {"Farsi", "فارسی"},
        {"Francais", "Français"},
        {"Hangugeo", "한국어"},
        {"Hindi", "हिन्दी"},
        {"Ivrit", "עברית"},
        {"Italiano", "Italiano"},
        {"Magyar", "Magyar"},
        {"Nederlands", "Nederlands"},
        {"Nihongo", "日本語"},
        {"Norsk", "Norsk"},
        {"Notes", {}},
        {"Polski", "Polski"},
        {"Portugues", "Português"},
        {"Romana", "Română"},
        {"Russkiy", "Русский"},
        {"Suomi", "Suomi"},
        {"Svenska", "Svenska"},
        {"Thai", "ไทย"},
        {"TiengViet", "Tiếng Việt"},
        {"Turkce", "Türkçe"},
        {"Zhongwen", "简体中文"},
    };
    return folders;
}

/// The picture of the many folders' folder number `i`: its size tells it apart.
QSize pictureOf(int i) {
    return {20 + i, 12};
}

/// Captions and tooltips that the main window's binding sets.
struct RecordingCaptions final : CaptionSink {
    std::map<QString, QString> captions;
    void setCaption(const QString& control, const QString& text) override {
        captions[control] = text;
    }
    void setToolTip(const QString&, const QString&) override {}
};

/// A start-up folder (InitDir) with language folders under lang, and a chooser opened on it
/// with recording ports for the main window, the tray, message boxes and the process end.
/// Actions that end the program are called on the chooser directly, not through its buttons:
/// the recorded end is an exception, which must not unwind through Qt's own frames (they
/// would skip their clean-up). The end-to-end tests click the real buttons.
struct Installation {
    QTemporaryDir root;
    QString initDir = root.path();
    QString previousDir = QDir::currentPath();
    AppState state;
    LanguageTable table;
    QStringList journal;
    RecordingMessages messages;
    RecordingProcess process;
    RecordingTray tray;
    RecordingWindow main;
    RecordingCaptions mainCaptions;
    QPointer<LanguageWindow> window;

    Installation() {
        state.InitDir = initDir;
        messages.journal = &journal;
        process.journal = &journal;
        main.journal = &journal;
        QDir::setCurrent(initDir); // the program's working directory at start
    }
    ~Installation() {
        delete window;
        QDir::setCurrent(previousDir);
    }

    QString path(const QString& relative) const { return QDir(initDir).filePath(relative); }

    /// lang/<folder>/<folder>.drv with line 5 `name`, its first picture and its flag.
    void addLanguage(const QString& folder, const QString& tag, const QString& name = {}) {
        QVERIFY(writeFile(path("lang/" + folder + "/" + folder + ".drv"),
                          languageFile(tag, name.isEmpty() ? folder : name)));
        QVERIFY(writePicture(path("lang/" + folder + "/" + folder + "_1.jpg"), kFirstPicture));
        QVERIFY(writePicture(path("lang/" + folder + "/" + folder + "_2.jpg"), kFlag));
    }
    /// The thirty folders of manyFolders(), each language with a picture of its own size.
    void addManyFolders() {
        for (int i = 0; i < manyFolders().size(); ++i) {
            const auto& [folder, ownName] = manyFolders().at(i);
            if (ownName.isNull()) {
                QVERIFY(QDir().mkpath(path("lang/" + folder + "/Old")));
                continue;
            }
            QByteArray bytes = languageFile(QStringLiteral("t%1").arg(i), folder);
            bytes.replace("t" + QByteArray::number(i) + " line 4\r\n", ownName.toUtf8() + "\r\n");
            QVERIFY(writeFile(path("lang/" + folder + "/" + folder + ".drv"), bytes));
            QVERIFY(writePicture(path("lang/" + folder + "/" + folder + "_1.jpg"), pictureOf(i)));
        }
    }
    void activate(const QString& folder) {
        QVERIFY(QFile::copy(path("lang/" + folder + "/" + folder + ".drv"), path("LANGUAGE.DRV")));
    }
    void markFirstRun() { QVERIFY(writeFile(path("START.1ST"), "")); }

    /// The program's own steps when it opens the chooser: the table is loaded at start-up.
    void open() {
        table.Set_Language(initDir);
        window = new LanguageWindow({state, table, messages, process, tray, main, [this] {
                                         CaptionBinding::Get_Language_Main(table, mainCaptions);
                                     }});
        window->open();
    }

    LanguageChooser& chooser() { return window->chooser(); }
    template <typename T> T* control(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    /// Where the control named `name` lies in the window.
    QRect place(const char* name) {
        const auto* widget = control<QWidget>(name);
        return {widget->mapTo(window.data(), QPoint(0, 0)), widget->size()};
    }
    QString text(const char* name) {
        if (auto* button = control<QPushButton>(name))
            return button->text();
        return control<QLabel>(name)->text();
    }
    bool okAvailable() { return control<QPushButton>("Command1")->isEnabled(); }
    QSize flagSize() { return control<QLabel>("img_Flag")->pixmap().size(); }

    /// The folders under `relative` that the tree shows, by their shown names, in its order;
    /// none while the folder is being read. (An index of the tree's model is asked for anew
    /// each time: sorting rows in may move it.)
    QStringList shownUnder(const QString& relative) {
        const QModelIndex folder = window->shownFolders()->index(path(relative));
        const QAbstractItemModel* model = folder.model();
        QStringList names;
        for (int row = 0; model && row < model->rowCount(folder); ++row)
            names << model->index(row, 0, folder).data().toString();
        return names;
    }
    /// The folder that the tree's cursor is on.
    QString currentFolder() {
        return window->shownFolders()->filePath(control<QTreeView>("Dir1")->currentIndex());
    }

    /// The user double-clicks a folder of the tree.
    void doubleClick(const QString& relative) {
        auto* tree = control<QTreeView>("Dir1");
        const QModelIndex index = window->shownFolders()->index(path(relative));
        QVERIFY(index.isValid());
        emit tree->doubleClicked(index);
    }
    void click(const char* button) {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }

    /// Lets the closed window go, as the event loop would.
    bool windowGone() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }
};

QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

/// The language folders shipped in the source tree.
QStringList shippedFolders() {
    return QDir(sourceDir() + QStringLiteral("/lang"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

/// Copies the shipped lang folder into `initDir`, as the installation does.
bool copyShippedLanguages(const QString& initDir) {
    const QDir source(sourceDir());
    QDirIterator files(source.filePath(QStringLiteral("lang")), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(initDir).filePath(source.relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

} // namespace

class TestLanguageChooser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_desktopFont = QApplication::font(); }

    void cleanup() { QApplication::setFont(m_desktopFont); }

    void windowProperties() {
        Installation in;
        in.addLanguage("English", "en");
        in.activate("English");
        in.open();
        LanguageWindow& w = *in.window;
        QCOMPARE(w.objectName(), QStringLiteral("Language"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Language Changer"));
        QVERIFY(w.windowFlags().testFlag(Qt::Tool));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(in.control<QPushButton>("Command1")->font().bold());
        QVERIFY(in.control<QLabel>("lbl_Lingua")->font().italic());
        QVERIFY(!in.control<QLabel>("Picture1")->isVisible());
        // Closing from outside (the window manager, Alt+F4) is refused.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
    }

    void designArrangementAtTheDesignsFontSize() {
        // At 8 pt, next to the design's 8.25 pt interface font, every text fits the design's
        // size and each control stands where the design has it.
        setApplicationPointSize(8);
        Installation in;
        in.addLanguage("English", "en");
        in.activate("English");
        in.open();
        QCOMPARE(in.window->size(), QSize(320, 360));
        QCOMPARE(in.place("Dir1"), QRect(20, 78, 280, 198));
        QCOMPARE(in.place("Command1"), QRect(122, 292, 90, 24));
        QCOMPARE(in.place("cmd_Refresh"), QRect(218, 292, 90, 24));
        QCOMPARE(in.place("Command2"), QRect(224, 325, 84, 26));
        QCOMPARE(in.place("img_Flag"), QRect(QPoint(10, 325), kFlag));
        const QRect title = in.place("lbl_Seleziona");
        QCOMPARE(title.topLeft() + QPoint(in.control<QLabel>("lbl_Seleziona")->indent(), 0),
                 QPoint(16, 48));
    }

    void headerInProportionToTheDesktopFont() {
        // The design's 15.75 pt header beside its 8.25 pt interface font, at 12 pt: the window
        // grows to show it, and its bars are painted where the header's bar now lies.
        setApplicationPointSize(12);
        Installation in;
        in.addLanguage("English", "en");
        in.markFirstRun();
        in.open();
        auto* header = in.control<QLabel>("lbl_Lingua");
        QCOMPARE(header->font().pointSizeF(), 12 * 15.75 / 8.25);
        QVERIFY(header->font().bold());
        QVERIFY(header->font().italic());
        QCOMPARE(header->font().family(), QStringLiteral("Arial"));
        QCOMPARE(in.control<QPushButton>("Command1")->font().pointSizeF(), 12.0);
        QVERIFY(in.window->width() > 320);
        const QStringList problems =
            layoutProblems(in.window, {QSize(320, 360), {"Command3"}, {}, {}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));

        const QImage picture = in.window->grab().toImage();
        const QWidget* topBar = header->parentWidget();
        QVERIFY(topBar->height() > 40);
        const QColor orange(255, 167, 21);
        QCOMPARE(picture.pixelColor(in.window->width() - 2, topBar->height() - 1), orange);
        QCOMPARE(picture.pixelColor(in.window->width() - 2, in.window->height() - 1), orange);
        QCOMPARE(picture.pixelColor(in.window->width() - 2, topBar->height()), QColor(Qt::black));
    }

    void normalModeOnLangHoldingOnlyFolders() {
        Installation in;
        in.addLanguage("English", "en");
        in.activate("English");
        in.open();
        QVERIFY(!in.chooser().firstRun());
        QCOMPARE(in.chooser().path(), canonical(in.path("lang")));
        QVERIFY(!in.okAvailable());
        QCOMPARE(in.flagSize(), kFlag); // the active language's flag stays on show
        QCOMPARE(in.text("lbl_Lingua"), QString());
        QCOMPARE(in.text("lbl_Seleziona"), QStringLiteral("en line 189"));
        QCOMPARE(in.text("Command1"), QStringLiteral("en line 190"));
        QCOMPARE(in.text("Command2"), QStringLiteral("en line 191"));
        QCOMPARE(in.text("cmd_Refresh"), QStringLiteral("en line 193"));
        QVERIFY(in.control<QPushButton>("Command2")->isVisible());
        QVERIFY(!in.control<QPushButton>("Command3")->isVisible());
    }

    void openingAFolderAndGoingBackUp() {
        Installation in;
        in.addLanguage("English", "en");
        QVERIFY(writePicture(in.path("lang/English/A_first.JPG"), kSecondPicture));
        in.activate("English");
        in.open();
        in.doubleClick("lang/English");
        QVERIFY(in.okAvailable());
        // The alphabetically first picture, whatever the case of its name.
        QCOMPARE(in.chooser().File2(),
                 (QStringList{"A_first.JPG", "English_1.jpg", "English_2.jpg"}));
        QCOMPARE(in.flagSize(), kSecondPicture);
        QCOMPARE(in.window->background().size(), kSecondPicture);

        in.doubleClick("lang");
        QVERIFY(!in.okAvailable());
        QCOMPARE(in.flagSize(), kSecondPicture);
    }

    void noLangFolder() {
        Installation in;
        in.open();
        QCOMPARE(in.chooser().path(), canonical(in.initDir));
        QVERIFY(!in.okAvailable());
        QVERIFY(in.flagSize().isEmpty());
    }

    void twoLanguageFilesInstallTheFirstAlphabetically() {
        Installation in;
        in.addLanguage("English", "en");
        in.activate("English");
        // Alphabetically without regard to case: "a.drv" comes before "B.drv".
        QVERIFY(writeFile(in.path("lang/Mixed/B.drv"), languageFile("b", "Mixed")));
        QVERIFY(writeFile(in.path("lang/Mixed/a.drv"), languageFile("a", "Mixed")));
        in.open();
        in.doubleClick("lang/Mixed");
        QVERIFY(in.okAvailable());
        in.click("Command1");
        QCOMPARE(readFile(in.path("LANGUAGE.DRV")), languageFile("a", "Mixed"));
        QCOMPARE(in.table.LineText(26), QStringLiteral("a line 26"));
    }

    void folderNameDifferentFromLine5() {
        Installation in;
        in.addLanguage("English", "en");
        in.addLanguage("Deutsch", "de", "German");
        in.activate("English");
        in.open();
        in.doubleClick("lang/Deutsch");
        in.click("Command1");
        QCOMPARE(in.table.LineText(5), QStringLiteral("German"));
        QCOMPARE(in.mainCaptions.captions["Frame1"], QStringLiteral("de line 26"));
        QVERIFY(in.main.shown);
        QVERIFY(in.windowGone());

        // Next time no flag is found: lang/German does not exist.
        in.open();
        QVERIFY(in.flagSize().isEmpty());
        QVERIFY(in.window->background().isNull());
    }

    void flagNameMustBePlain_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("folder name") << "English" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent folder") << "../English" << false;
        QTest::newRow("two dots") << ".." << false;
        QTest::newRow("slash") << "lang/English" << false;
        QTest::newRow("backslash") << "lang\\English" << false;
    }

    void flagNameMustBePlain() {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(LanguageChooser::isPlainName(name), plain);
    }

    void flagOutsideLangIsNotShown_data() {
        QTest::addColumn<QString>("name");
        // Pictures that the name would reach if it were used in the path.
        QTest::addColumn<QStringList>("pictures");
        // "../Outside" would reach Outside/../Outside_2.jpg beside lang.
        QTest::newRow("parent folder")
            << "../Outside" << QStringList{"Outside_2.jpg", "lang/Outside_2.jpg"};
        QTest::newRow("two names")
            << "Outside/Inner" << QStringList{"lang/Outside/Inner/Outside/Inner_2.jpg"};
    }

    void flagOutsideLangIsNotShown() {
        QFETCH(QString, name);
        QFETCH(QStringList, pictures);
        Installation in;
        in.addLanguage("Outside", "out", name);
        for (const QString& picture : pictures)
            QVERIFY(writePicture(in.path(picture), kFlag));
        in.activate("Outside");
        in.open();
        QVERIFY(in.flagSize().isEmpty());
        QVERIFY(in.window->background().isNull());
    }

    void languageFolderWithoutPictures() {
        Installation in;
        in.addLanguage("English", "en");
        in.activate("English");
        QVERIFY(writeFile(in.path("lang/Bare/Bare.drv"), languageFile("bare", "Bare")));
        in.open();
        QCOMPARE(in.flagSize(), kFlag);

        // The folder's language file makes OK available; the pictures shown stay.
        in.doubleClick("lang/Bare");
        QVERIFY(in.okAvailable());
        QVERIFY(in.chooser().File2().isEmpty());
        QCOMPARE(in.flagSize(), kFlag);
        QCOMPARE(in.window->background().size(), kFlag);

        in.chooser().Change_Language();
        QCOMPARE(readFile(in.path("LANGUAGE.DRV")), languageFile("bare", "Bare"));
        QVERIFY(in.messages.boxes.empty());
    }

    void unreadableLanguageFileKeepsTheOldLanguageAndEnds() {
#ifdef Q_OS_UNIX
        Installation in;
        in.addLanguage("English", "en");
        in.activate("English");
        QVERIFY(writeFile(in.path("lang/Locked/Locked.drv"), languageFile("locked", "Locked")));
        in.open();
        in.doubleClick("lang/Locked");
        QVERIFY(in.okAvailable());
        // Root reads whatever the permissions say, so OK runs as a user who may write the
        // start-up folder but not read the language file.
        QCOMPARE(chmod(QFile::encodeName(in.initDir).constData(), 0777), 0);
        QCOMPARE(chmod(QFile::encodeName(in.path("LANGUAGE.DRV")).constData(), 0666), 0);
        QCOMPARE(chmod(QFile::encodeName(in.path("lang/Locked/Locked.drv")).constData(), 0), 0);

        const auto outcome = runUnprivileged([&in] {
            try {
                in.chooser().Change_Language();
                return 1; // installed
            } catch (const ProcessEnded&) {
            }
            if (in.journal != QStringList{"MessageBox", "End"})
                return 2;
            return in.messages.boxes[0].icon == MessageIcon::Error &&
                           in.messages.boxes[0].text == QLatin1String("(192) en line 192")
                       ? 0
                       : 3;
        });

        QCOMPARE(outcome, std::optional<int>(0)); // the failure message, then the end
        QCOMPARE(readFile(in.path("LANGUAGE.DRV")), languageFile("en", "English"));
        QCOMPARE(QDir(in.initDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"lang", "LANGUAGE.DRV"}));
#else
        QSKIP("needs file permissions and a second user");
#endif
    }

    void firstRunWithoutLanguageFile() {
        Installation in;
        in.addLanguage("English", "en");
        in.markFirstRun();
        in.open();
        QVERIFY(in.chooser().firstRun());
        QCOMPARE(in.text("lbl_Lingua"), QStringLiteral("Choose your language!"));
        QCOMPARE(in.text("lbl_Seleziona"), QStringLiteral("Languages"));
        QCOMPARE(in.text("Command1"), QStringLiteral("&OK"));
        QCOMPARE(in.text("Command2"), QStringLiteral("&Cancel"));
        QCOMPARE(in.text("cmd_Refresh"), QStringLiteral("Refres&h"));
        auto* firstRunCancel = in.control<QPushButton>("Command3");
        QVERIFY(firstRunCancel->isVisible());
        QVERIFY(in.control<QPushButton>("Command2")->isVisible());
        // Command3 lies in front, at the same place: it is the cancel button the user meets.
        auto* normalCancel = in.control<QPushButton>("Command2");
        QCOMPARE(firstRunCancel->geometry(), normalCancel->geometry());
        QCOMPARE(
            in.window->childAt(firstRunCancel->mapTo(in.window, firstRunCancel->rect().center())),
            firstRunCancel);
        QVERIFY(in.flagSize().isEmpty());
        QVERIFY(!in.okAvailable());

        in.doubleClick("lang/English");
        in.click("Command1");
        QCOMPARE(in.mainCaptions.captions["Frame1"], QStringLiteral("en line 26"));
        QCOMPARE(in.tray.calls, QStringList{"ShowIcon"});
        QVERIFY(!QFileInfo::exists(in.path("START.1ST")));
        QCOMPARE(readFile(in.path("LANGUAGE.DRV")), languageFile("en", "English"));
        QVERIFY(in.main.shown);
        QVERIFY(in.windowGone());
        QVERIFY(in.messages.boxes.empty());
    }

    void firstRunCancelEndsAndChangesNothing() {
        Installation in;
        in.addLanguage("English", "en");
        in.addLanguage("Espanol", "es");
        in.activate("English");
        in.markFirstRun();
        in.open();
        in.doubleClick("lang/Espanol");
        // Command3, which lies in front of Command2, ends the program.
        QVERIFY_THROWS_EXCEPTION(ProcessEnded, in.chooser().endProgram());
        QCOMPARE(in.journal, QStringList{"End"});
        QVERIFY(in.tray.calls.isEmpty()); // the icon is not removed
        QVERIFY(QFileInfo::exists(in.path("START.1ST")));
        QCOMPARE(readFile(in.path("LANGUAGE.DRV")), languageFile("en", "English"));
    }

    void markerThatCannotBeDeleted() {
        Installation in;
        in.addLanguage("English", "en");
        in.addLanguage("Espanol", "es");
        in.activate("English");
        in.markFirstRun();
        in.open();
        // Nothing on the file system stops root from deleting a file in a folder it can
        // write; the deletion itself is made to fail, as a read-only marker would.
        QStringList removals;
        in.chooser().setMarkerRemover([&removals](const QString& file) {
            removals << file;
            return false;
        });
        in.doubleClick("lang/Espanol");
        QVERIFY_THROWS_EXCEPTION(ProcessEnded, in.chooser().Change_Language());

        QCOMPARE(removals, QStringList{in.path("START.1ST")});
        // The new language is in place and applied; its failure message is shown.
        QCOMPARE(readFile(in.path("LANGUAGE.DRV")), languageFile("es", "Espanol"));
        QCOMPARE(in.mainCaptions.captions["Frame1"], QStringLiteral("es line 26"));
        QCOMPARE(in.messages.boxes.size(), 1u);
        QCOMPARE(in.messages.boxes[0].icon, MessageIcon::Error);
        QCOMPARE(in.messages.boxes[0].text, QStringLiteral("(192) es line 192"));
        QCOMPARE(in.journal, (QStringList{"MessageBox", "End"}));
        QCOMPARE(in.tray.calls, QStringList{"ShowIcon"}); // and no RemoveIcon

        // The next start is again a first run, now in the new language.
        QVERIFY(fileExistsNoCase(in.initDir, "START.1ST"));
        delete in.window;
        in.open();
        QVERIFY(in.chooser().firstRun());
        QCOMPARE(in.table.LineText(26), QStringLiteral("es line 26"));
    }

    void copyFailureKeepsTheOldLanguageAndEnds() {
        Installation in;
        in.addLanguage("English", "en");
        in.open();
        // A folder where LANGUAGE.DRV would go: nobody can write the file.
        QVERIFY(QDir().mkpath(in.path("LANGUAGE.DRV/keep")));
        in.doubleClick("lang/English");
        QVERIFY_THROWS_EXCEPTION(ProcessEnded, in.chooser().Change_Language());
        QCOMPARE(in.journal, (QStringList{"MessageBox", "End"}));
        QCOMPARE(in.messages.boxes[0].icon, MessageIcon::Error);
        QVERIFY(QFileInfo(in.path("LANGUAGE.DRV")).isDir());
        QVERIFY(in.mainCaptions.captions.empty());
        QVERIFY(!in.main.shown);
    }

    void currentDirectory_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("OK") << "Command1";
        QTest::newRow("cancel") << "Command2";
    }

    void currentDirectory() {
        QFETCH(QString, button);
        Installation in;
        in.addLanguage("English", "en");
        in.addLanguage("Espanol", "es");
        in.activate("English");
        in.open();
        in.doubleClick("lang/Espanol");
        // Browsing leaves the working directory alone: an options file saved meanwhile
        // still goes to the start-up folder.
        QCOMPARE(QDir::currentPath(), in.initDir);
        QTemporaryDir elsewhere;
        QDir::setCurrent(elsewhere.path());
        in.click(button.toLatin1().constData());
        QCOMPARE(QDir::currentPath(), in.initDir);
        QVERIFY(in.main.shown);
        QVERIFY(in.windowGone());
        const QByteArray expected =
            button == "Command1" ? languageFile("es", "Espanol") : languageFile("en", "English");
        QCOMPARE(readFile(in.path("LANGUAGE.DRV")), expected);
    }

    void refreshKeepsTheFolderShown() {
        Installation in;
        in.addLanguage("English", "en");
        in.activate("English");
        in.open();
        in.doubleClick("lang/English");
        QVERIFY(QDir().mkpath(in.path("lang/Nuevo")));
        in.click("cmd_Refresh");
        QCOMPARE(in.chooser().path(), canonical(in.path("lang/English")));
        QVERIFY(in.okAvailable());
        auto* tree = in.control<QTreeView>("Dir1");
        QCOMPARE(in.window->shownFolders()->filePath(tree->currentIndex()),
                 canonical(in.path("lang/English")));
        QVERIFY(in.window->folderModel()->index(in.path("lang/Nuevo")).isValid());
    }

    // Each folder by its language's own name, sorted as the user's locale sorts names: Latin
    // letters whatever their accents, then the other scripts.
    void manyFoldersSortedByTheirOwnNames() {
        Installation in;
        in.addManyFolders();
        in.activate("English");
        in.open();
        QTRY_COMPARE(in.shownUnder("lang").size(), manyFolders().size());
        const QStringList shown = in.shownUnder("lang");
        const QStringList expected = {
            "Blank",      "Català",   "Čeština",   "Dansk",   "Deutsch",    "English",
            "Español",    "Français", "Italiano",  "Magyar",  "Nederlands", "Norsk",
            "Notes",      "Polski",   "Português", "Română",  "Suomi",      "Svenska",
            "Tiếng Việt", "Türkçe",   "Ελληνικά",  "Русский", "עברית",      "العربية",
            "فارسی",      "हिन्दी",    "ไทย",       "한국어",  "日本語",     "简体中文"};
        QCOMPARE(shown, expected);
        // Above lang, the start-up folder's own folders by their names.
        QCOMPARE(in.shownUnder({}), QStringList{"lang"});
        // Only a folder that holds folders offers to open onto them.
        const LanguageFolderModel* folders = in.window->shownFolders();
        QVERIFY(folders->hasChildren(folders->index(in.path("lang"))));
        QVERIFY(folders->hasChildren(folders->index(in.path("lang/Notes"))));
        QVERIFY(!folders->hasChildren(folders->index(in.path("lang/Deutsch"))));
        QVERIFY(!folders->hasChildren(folders->index(in.path("lang/Arabic"))));
    }

    // The first letters typed in the tree select the folder whose shown name or folder name
    // begins with them; it opens, shows its picture and can be installed.
    void typingTheFirstLettersSelectsTheFolder_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::newRow("shown name") << "Deu"
                                    << "Deutsch";
        QTest::newRow("one letter, the first of the names") << "d"
                                                            << "Dansk";
        QTest::newRow("case ignored") << "ESP"
                                      << "Espanol";
        QTest::newRow("accented shown name") << "Tü"
                                             << "Turkce";
        QTest::newRow("unaccented folder name") << "tu"
                                                << "Turkce";
        QTest::newRow("Greek, shown name") << "Ελλ"
                                           << "Ellinika";
        QTest::newRow("Greek, folder name") << "ell"
                                            << "Ellinika";
        QTest::newRow("Arabic, shown name") << "الع"
                                            << "Arabic";
        QTest::newRow("Arabic, folder name") << "ara"
                                             << "Arabic";
        QTest::newRow("Hebrew, folder name") << "iv"
                                             << "Ivrit";
        QTest::newRow("Japanese, shown name") << "日本"
                                              << "Nihongo";
        QTest::newRow("Japanese, folder name") << "nih"
                                               << "Nihongo";
        QTest::newRow("a folder without a language") << "not"
                                                     << "Notes";
    }

    void typingTheFirstLettersSelectsTheFolder() {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        Installation in;
        in.addManyFolders();
        in.activate("English");
        in.open();
        auto* tree = in.control<QTreeView>("Dir1");
        QTRY_COMPARE(in.shownUnder("lang").size(), manyFolders().size());
        QCOMPARE(in.currentFolder(), canonical(in.path("lang")));
        tree->setFocus();
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, tree, Qt::Key_unknown, QString(c), Qt::NoModifier);

        QCOMPARE(in.currentFolder(), canonical(in.path("lang/" + folder)));
        QCOMPARE(in.chooser().path(), canonical(in.path("lang/" + folder)));
        const bool language = folder != QLatin1String("Notes");
        QCOMPARE(in.okAvailable(), language);
        if (!language)
            return;
        int i = 0;
        while (manyFolders().at(i).first != folder)
            ++i;
        QCOMPARE(in.flagSize(), pictureOf(i));
        QCOMPARE(in.window->background().size(), pictureOf(i));
        in.click("Command1");
        QCOMPARE(readFile(in.path("LANGUAGE.DRV")),
                 readFile(in.path("lang/" + folder + "/" + folder + ".drv")));
    }

    // Going through the folders with the arrow keys shows each language's picture in turn.
    void arrowKeysShowEachFoldersPicture() {
        Installation in;
        in.addManyFolders();
        in.activate("English");
        in.open();
        auto* tree = in.control<QTreeView>("Dir1");
        QTRY_COMPARE(in.shownUnder("lang").size(), manyFolders().size());
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down); // Blank: its name is the folder's
        QTest::keyClick(tree, Qt::Key_Down); // Català
        QCOMPARE(in.chooser().path(), canonical(in.path("lang/Catala")));
        QCOMPARE(in.flagSize(), pictureOf(2));
        QTest::keyClick(tree, Qt::Key_End); // 简体中文
        QCOMPARE(in.chooser().path(), canonical(in.path("lang/Zhongwen")));
        QCOMPARE(in.flagSize(), pictureOf(manyFolders().size() - 1));
        QVERIFY(in.okAvailable());
    }

    void shippedLanguages_data() {
        QTest::addColumn<QString>("folder");
        const QStringList folders = shippedFolders();
        QVERIFY2(!folders.isEmpty(), qPrintable(sourceDir()));
        for (const QString& folder : folders)
            QTest::newRow(qPrintable(folder)) << folder;
    }

    // Every shipped language is offered in the tree; while it is active the chooser shows its
    // flag, and opening its folder offers it for installation.
    void shippedLanguages() {
        QFETCH(QString, folder);
        Installation in;
        QVERIFY(copyShippedLanguages(in.initDir));
        in.activate(folder);
        in.open();

        QFileSystemModel* model = in.window->folderModel();
        const QModelIndex lang = model->index(in.path("lang"));
        QVERIFY(lang.isValid());
        const QStringList shipped = shippedFolders();
        QTRY_COMPARE(model->rowCount(lang), shipped.size());
        QStringList listed;
        for (int row = 0; row < model->rowCount(lang); ++row)
            listed << model->fileName(model->index(row, 0, lang));
        listed.sort(Qt::CaseInsensitive);
        QCOMPARE(listed, shipped);

        const QImage flag(in.path("lang/" + folder + "/" + folder + "_2.jpg"));
        QVERIFY(!flag.isNull());
        const QImage shown = in.control<QLabel>("img_Flag")->pixmap().toImage();
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                 flag.convertToFormat(QImage::Format_RGB32));

        const QString file = QStringLiteral(TAVLIN_SCREENSHOT_DIR "/chooser-%1.png").arg(folder);
        QVERIFY(QDir().mkpath(QStringLiteral(TAVLIN_SCREENSHOT_DIR)));
        QVERIFY2(in.window->grab().save(file), qPrintable(file));

        in.doubleClick("lang/" + folder);
        QVERIFY(in.okAvailable());
        in.click("Command1");
        QCOMPARE(readFile(in.path("LANGUAGE.DRV")),
                 readFile(in.path("lang/" + folder + "/" + folder + ".drv")));
        QCOMPARE(in.table.LineText(5), folder);
        QVERIFY(in.messages.boxes.empty());
    }

    void startUpOpensTheChooserOnAFirstRun() {
        Installation in;
        in.addLanguage("English", "en");
        in.markFirstRun();
        FakePlatform fake;
        RecordingMessages messages;
        RecordingProcess process;
        TavlinApp app(fake.take(), messages, process);
        app.start();
        QVERIFY(app.languageWindow());
        QVERIFY(app.languageWindow()->isVisible());
        QVERIFY(app.languageWindow()->chooser().firstRun());
        QVERIFY(!app.mainWindow().isVisible());

        // Opening it again only brings it to the front.
        LanguageWindow* open = app.languageWindow();
        app.openLanguageChooser();
        QCOMPARE(app.languageWindow(), open);
    }

private:
    QFont m_desktopFont;
};

QTEST_MAIN(TestLanguageChooser)
#include "test_language_chooser.moc"
