#include "PreferencesFile.h"
#include "TestSupport.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

Q_DECLARE_METATYPE(tavlin::Preferences)

class TestPreferencesFile : public QObject {
    Q_OBJECT
private slots:
    void read_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Preferences>("expected");
        const Preferences defaults;
        QTest::newRow("empty file") << QByteArray() << defaults;
        QTest::newRow("both on") << QByteArray(
                                        "[Tray]\nShowLoad=true\n[Notifications]\nQuiet=true\n")
                                 << Preferences{true, true};
        QTest::newRow("digits, CR LF, spaces")
            << QByteArray("[Tray]\r\nShowLoad = 1\r\n[Notifications]\r\nQuiet=0\r\n")
            << Preferences{true, false};
        QTest::newRow("only one option")
            << QByteArray("[Notifications]\nQuiet=TRUE\n") << Preferences{false, true};
        QTest::newRow("words that are no flag keep the default")
            << QByteArray("[Tray]\nShowLoad=yes please\n[Notifications]\nQuiet=\n") << defaults;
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
        QTest::newRow("the key under another group is not it")
            << QByteArray("[Tray]\nKernelReclaim=false\n") << defaults;
        QTest::newRow("damaged") << QByteArray("[Tray\nShowLoad=true\n\x01\x02[[[") << defaults;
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

    void missingFileOrFolderGivesTheDefaults() {
        QTemporaryDir dir;
        QCOMPARE(PreferencesFile::read(dir.filePath("PREFERENCES.INI")), Preferences{});
        QCOMPARE(PreferencesFile::read(dir.path()), Preferences{});
    }

    void writtenPreferencesReadBack_data() {
        QTest::addColumn<Preferences>("preferences");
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

    void writeKeepsKeysOfAnotherVersion() {
        QTemporaryDir dir;
        const QString path = dir.filePath("PREFERENCES.INI");
        QVERIFY(writeFile(path, "[Later]\nThing=42\n"));
        QVERIFY(PreferencesFile::write(path, Preferences{true, false}));
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("Later/Thing").toString(), "42");
    }

    void writeIntoAFolderThatIsNoneFails() {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("file"), "x"));
        QVERIFY(!PreferencesFile::write(dir.filePath("file/PREFERENCES.INI"), Preferences{}));
    }
};

QTEST_GUILESS_MAIN(TestPreferencesFile)
#include "test_preferences_file.moc"
