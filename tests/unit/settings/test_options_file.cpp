/*
 * Tests saving and loading of options: Options_Save writes the settings as a single line to
 * TAVLIN.INI and the preferences to PREFERENCES.INI, then shows one message box whose text comes
 * from a language table. Options_Load reads both files back into an AppState. Each test works in
 * its own temporary folder, fills LANGUAGE.DRV through loadTable so the two save texts can be
 * recognised, and records boxes with RecordingMessages. The failure tests block a write by a
 * folder in the file's place, a file in the folder's place, a file size limit, permissions checked
 * as an unprivileged user, or a failing start-at-login callback. They then check that both files
 * still hold their old bytes and that no temporary file was left behind.
 */
#include "AppState.h"
#include "LanguageTable.h"
#include "LocaleScope.h"
#include "OptionsFile.h"
#include "PreferencesFile.h"
#include "RecordingPorts.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace tavlin;
using namespace tavlin::test;

namespace {

// What Settings{} saves. In the line "00010300700256", the four leading characters are flags, of
// which the second, third and fourth are Check2, Check3 and Check1; they are followed by three
// digits of txt_Level1 (030), three of txt_Level3 (070) and four of Text1 (0256).
const QByteArray kStartLine = "00010300700256\r\n";

/// A language table whose line n reads "line n", except the two lines a save shows.
void loadTable(LanguageTable& table, const QString& dir, int lineCount = 130) {
    // Writes lineCount CR LF-ended lines. The lines at OptionsFile::SavedLine and SaveFailedLine
    // get the two box texts the tests look for; any other line n reads "line n".
    QByteArray bytes;
    for (int n = 0; n < lineCount; ++n) {
        if (n == OptionsFile::SavedLine)
            bytes += "Options saved";
        else if (n == OptionsFile::SaveFailedLine)
            bytes += "Options not saved";
        else
            bytes += "line " + QByteArray::number(n);
        bytes += "\r\n";
    }
    // Set_Language loads LANGUAGE.DRV from the folder it is given, so the file must be written
    // first.
    QVERIFY(writeFile(dir + "/LANGUAGE.DRV", bytes));
    table.Set_Language(dir);
}

// Builds settings from the six fields that the options line holds, in the order level1, level3,
// text1, check1, check2, check3.
Settings settingsOf(int level1, int level3, int text1, int check1, int check2, int check3) {
    Settings settings;
    settings.txt_Level1 = level1;
    settings.txt_Level3 = level3;
    settings.Text1 = text1;
    settings.Check1 = check1;
    settings.Check2 = check2;
    settings.Check3 = check3;
    return settings;
}

// Compares field by field, so that a failure names the field that differs.
void compareSettings(const AppState& state, const Settings& expected) {
    const Settings& actual = state.settings();
    QCOMPARE(actual.txt_Level1, expected.txt_Level1);
    QCOMPARE(actual.txt_Level3, expected.txt_Level3);
    QCOMPARE(actual.Text1, expected.Text1);
    QCOMPARE(actual.Check1, expected.Check1);
    QCOMPARE(actual.Check2, expected.Check2);
    QCOMPARE(actual.Check3, expected.Check3);
}

#ifdef Q_OS_LINUX
/// Lets no file of the process grow past `bytes` while it lives, as a full disk would; even
/// root cannot write past it. The write then fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit is lowered; otherwise a write past the limit would end
    // the whole test process instead of failing. Only the soft limit is lowered, so the destructor
    // can raise it back to the old value.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit before the signal handler, so that no write between the two steps can
    // raise SIGXFSZ while it is still ignored.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
#endif

} // namespace

class TestOptionsFile : public QObject {
    Q_OBJECT
private slots:
    // Checks that start values written and read back stay byte for byte the same, and that saving
    // them confirms with exactly one information box.
    void startValuesSaveAndLoadBackUnchanged() {
        QTemporaryDir dir;
        LanguageTable table;
        loadTable(table, dir.path());
        RecordingMessages messages;
        QVERIFY(Options_Save(Settings{}, {}, table, messages, dir.path()));

        QCOMPARE(readFile(dir.filePath("TAVLIN.INI")), kStartLine);
        QCOMPARE(messages.boxes.size(), 1u);
        QCOMPARE(messages.boxes[0].icon, MessageIcon::Information);
        QCOMPARE(messages.boxes[0].text, QStringLiteral("Options saved"));

        AppState loaded;
        // Loading values equal to those already held must emit no fieldChanged, so the spy is
        // expected to count zero.
        QSignalSpy changes(&loaded, &AppState::fieldChanged);
        Options_Load(loaded, dir.path());
        QCOMPARE(changes.count(), 0);
        QCOMPARE(loaded.Check1(), 1);
    }

    void changedSettingsSaveAndLoad() {
        QTemporaryDir dir;
        LanguageTable table;
        loadTable(table, dir.path());
        // Traced through the layout: flags 0,0,1,1 (Check2 0, Check3 1, Check1 1), then 005, 080
        // and 1024, giving "00110050801024".
        const Settings saved = settingsOf(5, 80, 1024, 1, 0, 1);
        RecordingMessages messages;
        QVERIFY(Options_Save(saved, {}, table, messages, dir.path()));
        QCOMPARE(readFile(dir.filePath("TAVLIN.INI")), QByteArray("00110050801024\r\n"));

        // A restart: the window starts with the start values, then loads the file.
        AppState loaded;
        Options_Load(loaded, dir.path());
        compareSettings(loaded, saved);
    }

    void automaticRunsSurviveARestart_data() {
        QTest::addColumn<int>("level1");
        QTest::addColumn<int>("check1");
        // Level 5 is written as "005" and 99 as "099", so every value fits the three-digit field;
        // each level is tried with Check1 off and on.
        for (const int level : {5, 25, 30, 99}) {
            for (const int check : {0, 1})
                QTest::addRow("level %d, Check1 %d", level, check) << level << check;
        }
    }

    void automaticRunsSurviveARestart() {
        QFETCH(int, level1);
        QFETCH(int, check1);
        QTemporaryDir dir;
        LanguageTable table;
        loadTable(table, dir.path());
        Settings saved;
        saved.txt_Level1 = level1;
        saved.Check1 = check1;
        RecordingMessages messages;
        QVERIFY(Options_Save(saved, {}, table, messages, dir.path()));

        AppState loaded;
        Options_Load(loaded, dir.path());
        QCOMPARE(loaded.txt_Level1(), std::optional<int>(level1));
        QCOMPARE(loaded.Check1(), check1);
    }

    void preferencesSurviveARestart_data() {
        QTest::addColumn<bool>("loadInIcon");
        QTest::addColumn<bool>("quiet");
        for (const bool load : {false, true})
            for (const bool quiet : {false, true})
                QTest::addRow("load in icon %d, quiet %d", load, quiet) << load << quiet;
    }

    void preferencesSurviveARestart() {
        QFETCH(bool, loadInIcon);
        QFETCH(bool, quiet);
        QTemporaryDir dir;
        LanguageTable table;
        loadTable(table, dir.path());
        RecordingMessages messages;
        // Only the preferences differ from the start values, so TAVLIN.INI must not change while
        // PREFERENCES.INI does.
        const Preferences saved{loadInIcon, quiet};
        QVERIFY(Options_Save(Settings{}, saved, table, messages, dir.path()));
        // TAVLIN.INI keeps its one line, byte for byte.
        QCOMPARE(readFile(dir.filePath("TAVLIN.INI")), kStartLine);

        AppState restarted;
        // The window starts with the opposite preferences, so a load that ignored PREFERENCES.INI
        // would fail the comparison.
        restarted.setPreferences(Preferences{!loadInIcon, !quiet});
        Options_Load(restarted, dir.path());
        QCOMPARE(restarted.preferences(), saved);
    }

    void load_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("level1");
        QTest::addColumn<int>("level3");
        QTest::addColumn<int>("text1");
        QTest::addColumn<int>("check1");
        QTest::addColumn<int>("check2");
        QTest::addColumn<int>("check3");
        // Rows give the settings after loading into a window holding the start values; Check1
        // is the file's whatever the levels are.
        QTest::newRow("several lines: the last counts")
            << QByteArray("01210200500999\r\n00010300650128\r\n") << "en_US" << 30 << 65 << 128 << 1
            << 0 << 0;
        // LF without CR still ends a line, so the second line is the last one here as well.
        QTest::newRow("lines ended by LF alone") << QByteArray("01210200500999\n00010300650128\n")
                                                 << "en_US" << 30 << 65 << 128 << 1 << 0 << 0;
        QTest::newRow("last line without line end")
            << QByteArray("01210200500999\r\n00010300650128") << "en_US" << 30 << 65 << 128 << 1
            << 0 << 0;
        // The last line is empty, so the full line before it is not used: the rows expect every
        // number to come out as 0 while the flags keep their start values.
        QTest::newRow("empty last line: flags keep their values")
            << QByteArray("00110050801024\r\n\r\n") << "en_US" << 0 << 0 << 0 << 1 << 0 << 0;
        QTest::newRow("empty file") << QByteArray() << "en_US" << 0 << 0 << 0 << 1 << 0 << 0;
        // Level1 is "0ab", which is no number and reads as 0, while level3 (070) and Text1 (0256)
        // are still read.
        QTest::newRow("letters in a level field")
            << QByteArray("00010ab0700256\r\n") << "en_US" << 0 << 70 << 256 << 1 << 0 << 0;
        // The flags Check2 1 and Check3 2 are read from "0121", and the level and size fields that
        // the line lacks come out as 0.
        QTest::newRow("short line: greyed flag, missing numbers")
            << QByteArray("0121\r\n") << "en_US" << 0 << 0 << 0 << 1 << 1 << 2;
        // '3' and 'x' are no check state, so Check2 and Check3 keep 0, and '9' leaves Check1 at 1;
        // " 256" with a leading blank still reads as 256.
        QTest::newRow("flags that are no check state keep their value")
            << QByteArray("03x9030070 256\r\n") << "en_US" << 30 << 70 << 256 << 1 << 0 << 0;
        // The fields "2.5", "3.5" and "-1.5" round half to even, to 2, 4 and -2.
        QTest::newRow("halves go to the even neighbour")
            << QByteArray("00012.53.5-1.5\r\n") << "en_US" << 2 << 4 << -2 << 1 << 0 << 0;
        // Under the de_DE locale, "2,5", "3,5" and "-1,5" are read with a comma as the decimal
        // mark and round in the same way.
        QTest::newRow("decimal comma of the locale")
            << QByteArray("00012,53,5-1,5\r\n") << "de_DE" << 2 << 4 << -2 << 1 << 0 << 0;
        QTest::newRow("Check1 off in the file")
            << QByteArray("00000300700256\r\n") << "en_US" << 30 << 70 << 256 << 0 << 0 << 0;
        // Only the first 14 characters of the line are fields; the rest is never read.
        QTest::newRow("a line of 1 MB") << QByteArray("00010300700256") + QByteArray(1 << 20, '9')
                                        << "en_US" << 30 << 70 << 256 << 1 << 0 << 0;
        // A picture saved under the name: its last "line" is the bytes after its last CR.
        const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0";
        // Binary content is expected to load like an empty file: numbers 0, flags unchanged.
        QTest::newRow("binary") << QByteArray(png, sizeof png - 1) << "en_US" << 0 << 0 << 0 << 1
                                << 0 << 0;
    }

    void load() {
        QFETCH(QByteArray, content);
        QFETCH(QString, locale);
        QFETCH(int, level1);
        QFETCH(int, level3);
        QFETCH(int, text1);
        QFETCH(int, check1);
        QFETCH(int, check2);
        QFETCH(int, check3);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("TAVLIN.INI"), content));
        AppState state;
        {
            // The locale applies only inside this block, so it ends before the comparison and
            // before the next row.
            const LocaleScope scope{QLocale(locale)};
            Options_Load(state, dir.path());
        }
        compareSettings(state, settingsOf(level1, level3, text1, check1, check2, check3));
    }

    // A missing file leaves the state untouched: no field changes and the start values stay.
    void missingFileKeepsTheStartValues() {
        QTemporaryDir dir;
        AppState state;
        QSignalSpy changes(&state, &AppState::fieldChanged);
        Options_Load(state, dir.path());
        QCOMPARE(changes.count(), 0);
        compareSettings(state, Settings{});
    }

    void notAnOrdinaryFileKeepsTheStartValues_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("named pipe") << "pipe";
    }

    void notAnOrdinaryFileKeepsTheStartValues() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("TAVLIN.INI");
        if (kind == "folder") {
            // Puts a folder at the file's path, so the load must find it but read nothing from it.
            QVERIFY(QDir().mkpath(path));
        } else {
#ifdef Q_OS_UNIX
            // Opening a pipe without a writer would wait for ever.
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#else
            QSKIP("no named pipes in the file system");
#endif
        }
        AppState state;
        QSignalSpy changes(&state, &AppState::fieldChanged);
        Options_Load(state, dir.path());
        QCOMPARE(changes.count(), 0);
    }

    // The file is found under a lower-case name; saving the same settings gives the same bytes,
    // written to that file.
    void nameInAnyCase() {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("tavlin.ini"), "00100250650512\r\n"));
        AppState state;
        Options_Load(state, dir.path());
        QCOMPARE(state.txt_Level1(), std::optional<int>(25));

        LanguageTable table;
        loadTable(table, dir.path());
        RecordingMessages messages;
        Options_Save(state.settings(), {}, table, messages, dir.path());
        // The file found is replaced; no second file beside it.
        QCOMPARE(readFile(dir.filePath("tavlin.ini")), QByteArray("00100250650512\r\n"));
        // QDir name filters ignore case by default, so a second file named TAVLIN.INI would also
        // show up in this list.
        QCOMPARE(QDir(dir.path()).entryList({"tavlin.ini"}, QDir::Files | QDir::Dirs),
                 QStringList{"tavlin.ini"});
    }

    void saveFailure_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("TAVLIN.INI is a folder") << "folder";
        QTest::newRow("the options folder is a file") << "dir is file";
        QTest::newRow("the disk is full") << "full";
        QTest::newRow("empty emergency level") << "empty level";
        QTest::newRow("optimal level longer than its field") << "long level";
        QTest::newRow("extra size longer than its field") << "long extra";
    }

    void saveFailure() {
        QFETCH(QString, failure);
        QTemporaryDir dir;
        LanguageTable table;
        loadTable(table, dir.path());
        const QByteArray old = "01210200500999\r\n";
        QString folder = dir.path();
        QString oldPath = dir.filePath("TAVLIN.INI");
        AppState state;

        // A file inside makes TAVLIN.INI a folder that is not empty, so it cannot be replaced by a
        // file.
        if (failure == "folder") {
            // Nobody, root included, can replace a folder by a file.
            oldPath = dir.filePath("TAVLIN.INI/keep.txt");
        } else if (failure == "dir is file") {
            // The options folder is a file holding the old line, so it is both the folder given to
            // the save and the file checked afterwards.
            folder = dir.filePath("not-a-folder");
            oldPath = folder;
        } else if (failure == "empty level") {
            // An empty emergency level cannot be written into its field, so the save must fail
            // before any file changes.
            state.setTxt_Level1(std::nullopt);
        } else if (failure == "long level") {
            // The value 1000 has four digits, one more than the three-digit level field.
            state.setTxt_Level3(1000);
        } else if (failure == "long extra") {
            // The value 12345 has five digits, one more than the four-digit Text1 field.
            state.setText1(12345);
        }
        QVERIFY(writeFile(oldPath, old));

        RecordingMessages messages;
        if (failure == "full") {
#ifdef Q_OS_LINUX
            // An 8-byte limit is less than the 16-byte line, so the write fails part way through,
            // the way it would on a full disk.
            const FileSizeLimit limit(8);
            Options_Save(state.settings(), {}, table, messages, folder);
#else
            QSKIP("needs a per-process file size limit");
#endif
        } else {
            Options_Save(state.settings(), {}, table, messages, folder);
        }

        // Every failure case expects exactly one warning box with the "not saved" text, and the
        // old bytes still in place.
        QCOMPARE(messages.boxes.size(), 1u);
        QCOMPARE(messages.boxes[0].icon, MessageIcon::Exclamation);
        QCOMPARE(messages.boxes[0].text, QStringLiteral("Options not saved"));
        QCOMPARE(readFile(oldPath), old);
        // Nothing was left behind: no temporary file, no second options file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
                 qsizetype(2)); // LANGUAGE.DRV and the old file or folder
    }

    void saveWithoutWritePermission_data() {
        QTest::addColumn<bool>("readOnlyFile"); // else the folder is read-only
        QTest::newRow("read-only TAVLIN.INI") << true;
        QTest::newRow("the current folder cannot be written") << false;
    }

    void saveWithoutWritePermission() {
#ifdef Q_OS_UNIX
        QFETCH(bool, readOnlyFile);
        QTemporaryDir dir;
        LanguageTable table;
        loadTable(table, dir.path());
        const QByteArray old = "01210200500999\r\n";
        QVERIFY(writeFile(dir.filePath("TAVLIN.INI"), old));
        // Root writes whatever the permissions say, so the save runs as a user to whom the
        // folder and the file belong no more than to any other.
        QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), readOnlyFile ? 0777 : 0555), 0);
        QCOMPARE(chmod(QFile::encodeName(dir.filePath("TAVLIN.INI")).constData(), 0444), 0);
        // The lambda runs as another user and its result is returned as an optional: 0 means one
        // warning box with the "not saved" text, 1 a wrong box count or icon, 2 a wrong text.
        const auto shown = runUnprivileged([&] {
            RecordingMessages messages;
            Options_Save(Settings{}, {}, table, messages, dir.path());
            if (messages.boxes.size() != 1 || messages.boxes[0].icon != MessageIcon::Exclamation)
                return 1;
            return messages.boxes[0].text == QLatin1String("Options not saved") ? 0 : 2;
        });

        QCOMPARE(shown, std::optional<int>(0)); // the warning box with line 98
        QCOMPARE(readFile(dir.filePath("TAVLIN.INI")), old);
        // QDir::Hidden is included so that a dot-named temporary file left behind would also
        // appear in the list.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"LANGUAGE.DRV", "TAVLIN.INI"}));
#else
        QSKIP("needs file permissions and a second user");
#endif
    }

    // A save says "saved" exactly when both files hold the new values, and otherwise leaves
    // both as they were, whatever lines of others PREFERENCES.INI holds.
    void preferencesWithLinesOfOthers_data() {
        QTest::addColumn<QByteArray>("preferences");
        QTest::addColumn<bool>("writable");
        QTest::newRow("a comment line")
            << QByteArray("# my settings\n[Optimisation]\nKernelReclaim=true\n") << true;
        QTest::newRow("a header without its ]")
            << QByteArray("[Tray\nShowLoad=false\n[Optimisation]\nKernelReclaim=true\n") << true;
        QTest::newRow("a line without =")
            << QByteArray("[Optimisation]\nKernelReclaim\nKernelReclaim=true\n") << true;
        QTest::newRow("a read-only file with a comment")
            << QByteArray("# my settings\n[Optimisation]\nKernelReclaim=true\n") << false;
    }

    void preferencesWithLinesOfOthers() {
        QFETCH(QByteArray, preferences);
        QFETCH(bool, writable);
        QTemporaryDir dir;
        LanguageTable table;
        loadTable(table, dir.path());
        const QByteArray old = "01210200500999\r\n";
        QVERIFY(writeFile(dir.filePath("TAVLIN.INI"), old));
        QVERIFY(writeFile(dir.filePath("PREFERENCES.INI"), preferences));
        // The third field is given as false, while the first two, loadInIcon and quiet, are turned
        // on.
        const Preferences wanted{true, true, false};
        // Returns 1 when the single box says "saved", 0 for any other single box, and 3 when the
        // box count is not 1.
        const auto save = [&](RecordingMessages& messages) {
            Options_Save(Settings{}, wanted, table, messages, dir.path());
            if (messages.boxes.size() != 1)
                return 3;
            return messages.boxes[0].text == QLatin1String("Options saved") ? 1 : 0;
        };

        std::optional<int> shown;
        if (writable) {
            RecordingMessages messages;
            shown = save(messages);
        } else {
#ifdef Q_OS_UNIX
            // Root writes whatever the permissions say: the save runs as another user.
            QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
            QCOMPARE(chmod(QFile::encodeName(dir.filePath("TAVLIN.INI")).constData(), 0666), 0);
            QCOMPARE(chmod(QFile::encodeName(dir.filePath("LANGUAGE.DRV")).constData(), 0644), 0);
            QCOMPARE(chmod(QFile::encodeName(dir.filePath("PREFERENCES.INI")).constData(), 0444),
                     0);
            shown = runUnprivileged([&] {
                RecordingMessages messages;
                return save(messages);
            });
#else
            QSKIP("needs file permissions and a second user");
#endif
        }

        // A writable file must give "saved" (1); a read-only one must give a box whose text is not
        // "saved" (0).
        QCOMPARE(shown, std::optional<int>(writable ? 1 : 0));
        const QByteArray after = readFile(dir.filePath("PREFERENCES.INI"));
        if (writable) {
            QCOMPARE(readFile(dir.filePath("TAVLIN.INI")), kStartLine);
            AppState loaded;
            Options_Load(loaded, dir.path());
            QCOMPARE(loaded.preferences(), wanted);
            // The other lines stay.
            const QByteArray firstLine = preferences.left(preferences.indexOf('\n'));
            QVERIFY(after.startsWith(firstLine + '\n'));
        } else {
            QCOMPARE(readFile(dir.filePath("TAVLIN.INI")), old);
            QCOMPARE(after, preferences);
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"LANGUAGE.DRV", "PREFERENCES.INI", "TAVLIN.INI"}));
    }

    void tableWithoutTheConfirmationLine() {
        QTemporaryDir dir;
        LanguageTable table;
        loadTable(table, dir.path(), 60);
        table.SelectLine(7);
        RecordingMessages messages;
        Options_Save(Settings{}, {}, table, messages, dir.path());
        // The file is written, so the save is confirmed, with the text the lookup gives.
        QCOMPARE(readFile(dir.filePath("TAVLIN.INI")), kStartLine);
        QCOMPARE(messages.boxes.size(), 1u);
        QCOMPARE(messages.boxes[0].icon, MessageIcon::Information);
        QCOMPARE(messages.boxes[0].text, QStringLiteral("line 7"));
    }

    void savingIsAllOrNothing_data() {
        QTest::addColumn<QString>("failure"); // "", "ini" or "login"
        QTest::addColumn<int>("check2");
        QTest::addColumn<bool>("hadFile");
        for (const int check2 : {0, 1}) {
            QTest::addRow("both written, Check2 %d", check2) << "" << check2 << true;
            QTest::addRow("TAVLIN.INI cannot be written, Check2 %d", check2)
                << "ini" << check2 << true;
            QTest::addRow("PREFERENCES.INI cannot be written, Check2 %d", check2)
                << "preferences" << check2 << true;
            QTest::addRow("start at login fails, Check2 %d", check2) << "login" << check2 << true;
            QTest::addRow("start at login fails on the first save, Check2 %d", check2)
                << "login" << check2 << false;
        }
    }

    void savingIsAllOrNothing() {
        QFETCH(QString, failure);
        QFETCH(int, check2);
        QFETCH(bool, hadFile);
        QTemporaryDir dir;
        LanguageTable table;
        loadTable(table, dir.path());
        // The previous save had the opposite start at login.
        const QByteArray old = check2 ? "00000300700256\r\n" : "01000300700256\r\n";
        QString folder = dir.path();
        // The folder is written as a file, so TAVLIN.INI cannot be created inside it.
        if (failure == "ini")
            folder = dir.filePath("not-a-folder"); // a file: nobody can write in it
        if (hadFile)
            QVERIFY(writeFile(failure == "ini" ? folder : dir.filePath("TAVLIN.INI"), old));
        const QByteArray oldPreferences = "[Tray]\nShowLoad=false\n";
        // PREFERENCES.INI exists beforehand only when a previous save happened and the failure is
        // not in the files themselves.
        const bool hadPreferences = hadFile && failure != "ini" && failure != "preferences";
        if (hadPreferences)
            QVERIFY(writeFile(dir.filePath("PREFERENCES.INI"), oldPreferences));
        // A symbolic link whose target folder does not exist, so writing through it fails.
        if (failure == "preferences") // a link into a folder that does not exist
            QVERIFY(
                QFile::link(dir.filePath("gone/PREFERENCES.INI"), dir.filePath("PREFERENCES.INI")));
        // The login state starts as the opposite of the wanted Check2, so a change can be seen
        // afterwards.
        bool startsAtLogin = check2 == 0;
        int loginCalls = 0;
        // Stands in for the start-at-login switch: it counts its calls and, in the "login" rows,
        // fails without changing the state.
        const auto startAtLogin = [&](bool enabled) {
            ++loginCalls;
            if (failure == "login")
                return false;
            startsAtLogin = enabled;
            return true;
        };
        Settings settings;
        settings.Check2 = check2;
        const Preferences preferences{.loadInIcon = true};
        RecordingMessages messages;

        const bool saved =
            Options_Save(settings, preferences, table, messages, folder, startAtLogin);

        QCOMPARE(saved, failure.isEmpty());
        QCOMPARE(messages.boxes.size(), 1u);
        QCOMPARE(messages.boxes[0].text,
                 saved ? QStringLiteral("Options saved") : QStringLiteral("Options not saved"));
        // A successful save sets start at login to Check2; a failed one leaves it as it was, for
        // example Check2 1 with a failing callback keeps it false.
        QCOMPARE(startsAtLogin, saved ? check2 == 1 : check2 == 0);
        // The test requires that a file that cannot be written stops the save before the callback
        // is called, and that every other row calls it exactly once.
        QCOMPARE(loginCalls, failure == "ini" || failure == "preferences" ? 0 : 1);
        const QString ini = failure == "ini" ? folder : dir.filePath("TAVLIN.INI");
        // The character at index 1 is Check2, so a successful save must leave the new value there.
        if (saved)
            QCOMPARE(readFile(ini).mid(1, 1), QByteArray::number(check2));
        else if (hadFile)
            QCOMPARE(readFile(ini), old);
        else
            QVERIFY(!QFileInfo::exists(ini));
        const QString preferencesPath = dir.filePath("PREFERENCES.INI");
        if (saved)
            QCOMPARE(PreferencesFile::read(preferencesPath), preferences);
        else if (hadPreferences)
            QCOMPARE(readFile(preferencesPath), oldPreferences);
        else
            QVERIFY(!QFileInfo::exists(preferencesPath));
        // Nothing was left behind: no temporary file beside.
        QStringList expected{"LANGUAGE.DRV"};
        // The expected listing has LANGUAGE.DRV, plus the options file (or the folder-file in the
        // "ini" rows) and PREFERENCES.INI only where they existed before or the save succeeded.
        if (hadFile || saved)
            expected << (failure == "ini" ? "not-a-folder" : "TAVLIN.INI");
        if (saved || hadPreferences)
            expected << "PREFERENCES.INI";
        expected.sort();
        QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TestOptionsFile)
#include "test_options_file.moc"
