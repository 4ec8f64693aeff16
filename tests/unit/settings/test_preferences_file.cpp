/*
 * Qt Test cases for PreferencesFile, run against a PREFERENCES.INI file inside a QTemporaryDir
 * that is deleted with the test. Most tests are data-driven: a `_data` slot lists raw file bytes
 * with the Preferences that read should produce, and the test slot writes those bytes, calls
 * PreferencesFile::read and compares. The save tests then call PreferencesFile::write and compare
 * the file's bytes, so lines the code does not own must survive unchanged in the file's own line
 * ends. IniText pulls the raw values of one group and key so shortcut lines can be compared before
 * and after a save.
 */
#include "IniText.h"
#include "PreferencesFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tavlin;
using namespace tavlin::test;

// Registers Preferences with Qt's meta-type system so QTest::addColumn and QFETCH can carry it as
// row data.
Q_DECLARE_METATYPE(tavlin::Preferences)

class TestPreferencesFile : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs file bytes with the expected result; a brace list with two values leaves
    // kernel reclaim at its member default.
    void read_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Preferences>("expected");
        const Preferences defaults;
        // read() writes even an empty array, so this row reads a zero-length file, unlike the
        // missing-file test below.
        QTest::newRow("empty file") << QByteArray() << defaults;
        QTest::newRow("both on") << QByteArray(
                                        "[Tray]\nShowLoad=true\n[Notifications]\nQuiet=true\n")
                                 << Preferences{true, true};
        // "1" and "0" count as flags, and spaces around "=" and CR LF line ends do not hide the
        // key.
        QTest::newRow("digits, CR LF, spaces")
            << QByteArray("[Tray]\r\nShowLoad = 1\r\n[Notifications]\r\nQuiet=0\r\n")
            << Preferences{true, false};
        QTest::newRow("only one option")
            << QByteArray("[Notifications]\nQuiet=TRUE\n") << Preferences{false, true};
        // A value that is not a flag, or an empty one, leaves the option where the default put it
        // rather than turning it off.
        QTest::newRow("words that are no flag keep the default")
            << QByteArray("[Tray]\nShowLoad=yes please\n[Notifications]\nQuiet=\n") << defaults;
        // Unknown keys in a known group and whole unknown groups are passed over by read.
        QTest::newRow("keys of another version beside")
            << QByteArray("[Tray]\nShowLoad=true\nSize=big\n[Later]\nThing=1\n")
            << Preferences{true, false};
        // The kernel's reclaim is the one option that is on without the file.
        QTest::newRow("kernel reclaim off") << QByteArray("[Optimisation]\nKernelReclaim=false\n")
                                            << Preferences{false, false, false};
        QTest::newRow("all three, digits and CR LF")
            << QByteArray("[Tray]\r\nShowLoad=1\r\n[Notifications]\r\nQuiet=1\r\n"
                          "[Optimisation]\r\nKernelReclaim = 0\r\n")
            << Preferences{true, true, false};
        QTest::newRow("kernel reclaim on as written")
            << QByteArray("[Optimisation]\nKernelReclaim=TRUE\n")
            << Preferences{false, false, true};
        QTest::newRow("a kernel reclaim that is no flag stays on")
            << QByteArray("[Optimisation]\nKernelReclaim=no\n") << defaults;
        // Text after ";" is dropped and quotes around a value are removed, so the quoted "false"
        // still turns kernel reclaim off.
        QTest::newRow("a comment after a value, a value in quotes")
            << QByteArray("[Tray]\nShowLoad = true ; mine\n[Optimisation]\n"
                          "KernelReclaim=\"false\" ; mine too\n")
            << Preferences{true, false, false};
        // Keys are looked up only under their own group, so this KernelReclaim under [Tray] is not
        // read.
        QTest::newRow("the key under another group is not it")
            << QByteArray("[Tray]\nKernelReclaim=false\n") << defaults;
        // A header without its "]" still opens its group; the rest is no key.
        QTest::newRow("damaged") << QByteArray("[Tray\nShowLoad=true\n\x01\x02[[[")
                                 << Preferences{true, false};
        // The length is given because the literal holds NUL bytes; without it QByteArray would
        // stop at the first one and the file would be empty.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x00=\x01", 6) << defaults;
    }

    void read() {
        QFETCH(QByteArray, bytes);
        QFETCH(Preferences, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("PREFERENCES.INI");
        QVERIFY(writeFile(path, bytes));
        QCOMPARE(PreferencesFile::read(path), expected);
    }

    // A line the file cannot be read from, or one that is not Tavlin's, costs only itself:
    // every value that can be read is taken, and a save changes Tavlin's own lines and keeps
    // every other line as it was, byte for byte, in the file's own line ends.
    void foreignLines_data() {
        // before is the file's starting content; an empty array means no file is made at all.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<Preferences>("read");
        QTest::addColumn<Preferences>("saved");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QByteArray>("after"); // the file after the save

        const Preferences defaults;
        // Differs from the defaults in every field, so a save must touch every key.
        const Preferences allChanged{true, true, false};
        // Groups missing from the file are appended at the end, each after a blank line, in the
        // order Tray, Notifications, Optimisation.
        const QByteArray newGroups = "\n[Notifications]\nQuiet=true\n"
                                     "\n[Optimisation]\nKernelReclaim=false\n";
        QTest::newRow("a comment line")
            << QByteArray("# my settings\n[Tray]\nShowLoad=false\n[Notifications]\nQuiet=false\n"
                          "[Optimisation]\nKernelReclaim=true\n")
            << defaults << allChanged << true
            << QByteArray("# my settings\n[Tray]\nShowLoad=true\n[Notifications]\nQuiet=true\n"
                          "[Optimisation]\nKernelReclaim=false\n");
        // The appended groups take the CR LF line ends of the file, and Tray is added before
        // Notifications after the existing Optimisation group.
        QTest::newRow("a comment after a semicolon, CR LF")
            << QByteArray("; mine\r\n[Optimisation]\r\nKernelReclaim=0\r\n")
            << Preferences{false, false, false} << Preferences{true, false, true} << true
            << QByteArray("; mine\r\n[Optimisation]\r\nKernelReclaim=true\r\n"
                          "\r\n[Tray]\r\nShowLoad=true\r\n\r\n[Notifications]\r\nQuiet=false\r\n");
        // The header without "]" still counts as [Tray], so ShowLoad is rewritten in place and
        // only Notifications is appended.
        QTest::newRow("a header without its ]")
            << QByteArray("[Tray\nShowLoad=true\n[Optimisation]\nKernelReclaim=false\n")
            << Preferences{true, false, false} << Preferences{false, true, true} << true
            << QByteArray("[Tray\nShowLoad=false\n[Optimisation]\nKernelReclaim=true\n"
                          "\n[Notifications]\nQuiet=true\n");
        // The bare "KernelReclaim" and "ShowLoad" lines are kept; since [Tray] has no "ShowLoad="
        // line, the new one goes directly under the header, ahead of the bare line.
        QTest::newRow("a line without =")
            << QByteArray("[Optimisation]\nKernelReclaim\nKernelReclaim=false\n[Tray]\nShowLoad\n")
            << Preferences{false, false, false} << Preferences{true, false, true} << true
            << QByteArray("[Optimisation]\nKernelReclaim\nKernelReclaim=true\n[Tray]\n"
                          "ShowLoad=true\nShowLoad\n\n[Notifications]\nQuiet=false\n");
        QTest::newRow("keys of another version")
            << QByteArray("[Tray]\nShowLoad=false\nSize=big\n[Later]\nThing=42\n") << defaults
            << allChanged << true
            << QByteArray("[Tray]\nShowLoad=true\nSize=big\n[Later]\nThing=42\n") + newGroups;
        // The last value that reads as a flag counts; a save writes every line of the key.
        QTest::newRow("an explicit false among garbage")
            << QByteArray("\x01\x02\xff\n[Optimisation]\n=\n%%%\nKernelReclaim=false\n"
                          "KernelReclaim=maybe\n\xfe\xfe=\n")
            << Preferences{false, false, false} << Preferences{false, false, true} << true
            << QByteArray("\x01\x02\xff\n[Optimisation]\n=\n%%%\nKernelReclaim=true\n"
                          "KernelReclaim=true\n\xfe\xfe=\n"
                          "\n[Tray]\nShowLoad=false\n\n[Notifications]\nQuiet=false\n");
        // The byte order mark and the lowercase header are kept, the key line is rewritten in its
        // canonical spelling, and CR LF, the only line end seen, also ends the appended groups.
        QTest::newRow("names in another case, a byte order mark, no end to the last line")
            << QByteArray("\xef\xbb\xbf[tray]\r\nshowload = TRUE") << Preferences{true, false}
            << allChanged << true
            << QByteArray("\xef\xbb\xbf[tray]\r\nShowLoad=true\r\n\r\n[Notifications]\r\n"
                          "Quiet=true\r\n\r\n[Optimisation]\r\nKernelReclaim=false\r\n");
        // With no file, the save creates it with LF line ends and all three groups.
        QTest::newRow("no file") << QByteArray() << defaults << allChanged << true
                                 << QByteArray("[Tray]\nShowLoad=true\n") + newGroups;
        // The save must report failure and leave every byte as it was.
        QTest::newRow("an unwritable file")
            << QByteArray("# mine\n[Tray]\nShowLoad=true\n") << Preferences{true, false}
            << allChanged << false << QByteArray("# mine\n[Tray]\nShowLoad=true\n");
    }

    void foreignLines() {
        QFETCH(QByteArray, before);
        QFETCH(Preferences, read);
        QFETCH(Preferences, saved);
        QFETCH(bool, writable);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("PREFERENCES.INI");
        // Nothing is written for an empty row, so the "no file" case really starts without a file.
        if (!before.isEmpty())
            QVERIFY(writeFile(path, before));
        QCOMPARE(PreferencesFile::read(path), read);

        if (writable) {
            QVERIFY(PreferencesFile::write(path, saved));
        } else {
#ifdef Q_OS_UNIX
            // Root writes whatever the permissions say: the save runs as another user.
            QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
            QCOMPARE(chmod(QFile::encodeName(path).constData(), 0444), 0);
            // The lambda turns write's result into 1 or 0 so it can come back from the other
            // user's run; 0 means the save reported failure.
            QCOMPARE(runUnprivileged([&] { return PreferencesFile::write(path, saved) ? 1 : 0; }),
                     std::optional<int>(0));
#else
            QSKIP("needs file permissions and a second user");
#endif
        }
        QCOMPARE(readFile(path), after);
        // After a refused save the file must still read as it did before.
        QCOMPARE(PreferencesFile::read(path), writable ? saved : read);
        // Nothing was left beside the file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"PREFERENCES.INI"});
    }

    // A path naming a directory gives the defaults as well, just as a missing file does.
    void missingFileOrFolderGivesTheDefaults() {
        QTemporaryDir dir;
        QCOMPARE(PreferencesFile::read(dir.filePath("PREFERENCES.INI")), Preferences{});
        QCOMPARE(PreferencesFile::read(dir.path()), Preferences{});
    }

    void writtenPreferencesReadBack_data() {
        QTest::addColumn<Preferences>("preferences");
        // Eight rows, one for each combination of the three flags.
        for (const bool load : {false, true})
            for (const bool quiet : {false, true})
                for (const bool kernel : {false, true})
                    QTest::addRow("load %d quiet %d kernel %d", load, quiet, kernel)
                        << Preferences{load, quiet, kernel};
    }

    void writtenPreferencesReadBack() {
        QFETCH(Preferences, preferences);
        QTemporaryDir dir;
        const QString path = dir.filePath("PREFERENCES.INI");
        // A first save of the opposite values, with the middle flag on, makes the second save
        // replace existing lines rather than create them.
        QVERIFY(PreferencesFile::write(
            path, Preferences{!preferences.loadInIcon, true, !preferences.kernelReclaim}));
        QVERIFY(PreferencesFile::write(path, preferences));
        QCOMPARE(PreferencesFile::read(path), preferences);
        // The documented keys, readable by any INI reader.
        const QByteArray text = readFile(path);
        QVERIFY(text.contains("[Tray]"));
        QVERIFY(text.contains(preferences.loadInIcon ? "ShowLoad=true" : "ShowLoad=false"));
        QVERIFY(text.contains("[Optimisation]"));
        QVERIFY(text.contains(preferences.kernelReclaim ? "KernelReclaim=true"
                                                        : "KernelReclaim=false"));
    }

    // The run's shortcut: read as the last value that is one key chord (empty: none), the
    // default otherwise. A save of the shortcut read keeps its lines as they were, damaged ones
    // too; a save of another writes every line of the key.
    void shortcut_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shortcut");
        // Ctrl+Alt+M is the default when the key is absent, and also when no value reads as one
        // chord.
        QTest::newRow("no key: the default")
            << QByteArray("[Tray]\nShowLoad=true\n") << QStringLiteral("Ctrl+Alt+M");
        QTest::newRow("empty: none") << QByteArray("[Hotkey]\nRun=\n") << QString();
        QTest::newRow("a chord") << QByteArray("[Hotkey]\r\nRun=Ctrl+Shift+F12\r\n")
                                 << QStringLiteral("Ctrl+Shift+F12");
        // Read normalises case, so the hand-typed "ctrl+alt+k" comes back as "Ctrl+Alt+K".
        QTest::newRow("case and spaces as typed by hand")
            << QByteArray("[hotkey]\nrun = ctrl+alt+k\n") << QStringLiteral("Ctrl+Alt+K");
        QTest::newRow("words that name no key")
            << QByteArray("[Hotkey]\nRun=Hyper+Banana\n") << QStringLiteral("Ctrl+Alt+M");
        QTest::newRow("two chords")
            << QByteArray("[Hotkey]\nRun=Ctrl+A, Ctrl+B\n") << QStringLiteral("Ctrl+Alt+M");
        QTest::newRow("a modifier alone")
            << QByteArray("[Hotkey]\nRun=Ctrl\n") << QStringLiteral("Ctrl+Alt+M");
        QTest::newRow("the last shortcut among garbage counts")
            << QByteArray("[Hotkey]\nRun=Alt+F3\nRun=Ctrl+Alt+J\nRun=%%%\n")
            << QStringLiteral("Ctrl+Alt+J");
        QTest::newRow("under another group it is not the shortcut")
            << QByteArray("[Tray]\nRun=Alt+F3\n") << QStringLiteral("Ctrl+Alt+M");
    }

    void shortcut() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shortcut);
        QTemporaryDir dir;
        const QString path = dir.filePath("PREFERENCES.INI");
        QVERIFY(writeFile(path, bytes));
        Preferences preferences = PreferencesFile::read(path);
        QCOMPARE(preferences.runShortcut, shortcut);

        // The raw Run values are taken from the original bytes, so saving the value just read must
        // reproduce them exactly, even the ones that did not parse.
        const QList<QByteArray> lines = IniText(bytes).values("Hotkey", "Run");
        QVERIFY(PreferencesFile::write(path, preferences));
        QCOMPARE(IniText(readFile(path)).values("Hotkey", "Run"), lines);

        // A chord and an empty value (no shortcut) are each saved in turn, skipping whichever
        // equals the value read, so each save is a real change.
        for (const QString& other : {QStringLiteral("Meta+F5"), QString()}) {
            if (other == shortcut)
                continue;
            preferences.runShortcut = other;
            QVERIFY(PreferencesFile::write(path, preferences));
            const QList<QByteArray> written = IniText(readFile(path)).values("Hotkey", "Run");
            QVERIFY(!written.isEmpty());
            for (const QByteArray& line : written)
                QCOMPARE(line, other.toUtf8());
            QCOMPARE(PreferencesFile::read(path), preferences);
        }
    }

    void writeKeepsKeysOfAnotherVersion() {
        QTemporaryDir dir;
        const QString path = dir.filePath("PREFERENCES.INI");
        QVERIFY(writeFile(path, "[Later]\nThing=42\n"));
        QVERIFY(PreferencesFile::write(path, Preferences{true, false}));
        // QSettings reading the saved file shows the output still parses as INI and the foreign
        // key kept its value.
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("Later/Thing").toString(), "42");
    }

    void writeIntoAFolderThatIsNoneFails() {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("file"), "x"));
        // The parent path is a regular file, so no file can be created beneath it and write must
        // return false.
        QVERIFY(!PreferencesFile::write(dir.filePath("file/PREFERENCES.INI"), Preferences{}));
    }
};

QTEST_GUILESS_MAIN(TestPreferencesFile)
#include "test_preferences_file.moc"
