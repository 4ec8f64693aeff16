#include "DataFolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void choose_data() {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("localAppData");
        QTest::addColumn<bool>("portable");

        QTest::newRow("installed") << QString() << QStringLiteral("appdata") << false;
        QTest::newRow("portable") << QStringLiteral("portable.txt") << QStringLiteral("appdata")
                                  << true;
        QTest::newRow("marker in capitals")
            << QStringLiteral("PORTABLE.TXT") << QStringLiteral("appdata") << true;
        // A folder of that name is no marker.
        QTest::newRow("marker is a folder")
            << QStringLiteral("portable.txt/") << QStringLiteral("appdata") << false;
        QTest::newRow("portable without a local data folder")
            << QStringLiteral("portable.txt") << QString() << true;
        QTest::newRow("installed without a local data folder") << QString() << QString() << false;
    }
    void choose() {
        QFETCH(QString, marker);
        QFETCH(QString, localAppData);
        QFETCH(bool, portable);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("Program Files/Tavlin"));
        QVERIFY(QDir().mkpath(program));
        if (marker.endsWith(QLatin1Char('/')))
            QVERIFY(QDir(program).mkpath(marker));
        else if (!marker.isEmpty())
            writeFile(QDir(program).filePath(marker), "");
        const QString appData = localAppData.isEmpty() ? QString() : dir.filePath(localAppData);

        const QString chosen = DataFolder::choose(program, appData);
        if (portable)
            QCOMPARE(chosen, program);
        else if (appData.isEmpty())
            QVERIFY(chosen.isEmpty());
        else
            QCOMPARE(chosen, appData + QStringLiteral("/Tavlin"));
    }

    // The first start makes the folder with the languages and the first-run marker, so that
    // the chooser comes up; later starts leave the user's files as they are.
    void aNewFolderIsPreparedAnOldOneKept() {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program"));
        writeFile(program + QStringLiteral("/lang/English/English.drv"), "line\r\n");
        writeFile(program + QStringLiteral("/lang/English/English_2.jpg"), "flag");
        writeFile(program + QStringLiteral("/lang/Deutsch/Deutsch.drv"), "Zeile\r\n");
        const QString data = dir.filePath(QStringLiteral("appdata/Tavlin"));

        QVERIFY(DataFolder::prepare(data, program));
        QCOMPARE(readFile(data + QStringLiteral("/lang/English/English.drv")),
                 QByteArray("line\r\n"));
        QCOMPARE(readFile(data + QStringLiteral("/lang/English/English_2.jpg")),
                 QByteArray("flag"));
        QCOMPARE(readFile(data + QStringLiteral("/lang/Deutsch/Deutsch.drv")),
                 QByteArray("Zeile\r\n"));
        QVERIFY(QFileInfo(data + QStringLiteral("/START.1ST")).isFile());
        QVERIFY(!QFileInfo::exists(data + QStringLiteral(".new")));

        // The user chose a language and saved the options; the marker went with the first run.
        QVERIFY(QFile::remove(data + QStringLiteral("/START.1ST")));
        writeFile(data + QStringLiteral("/TAVLIN.INI"), "options");
        writeFile(program + QStringLiteral("/lang/Dansk/Dansk.drv"), "Linje\r\n");
        QVERIFY(DataFolder::prepare(data, program));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/START.1ST")));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/lang/Dansk")));
        QCOMPARE(readFile(data + QStringLiteral("/TAVLIN.INI")), QByteArray("options"));
    }

    void aProgramWithoutLanguagesStillGetsAFolder() {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("Tavlin"));
        QVERIFY(DataFolder::prepare(data, dir.filePath(QStringLiteral("program"))));
        QVERIFY(QFileInfo(data + QStringLiteral("/START.1ST")).isFile());
    }

    // A folder that cannot be made is reported, and nothing half-made is left behind; a first
    // start cut short earlier is made afresh.
    void aFolderThatCannotBeMadeIsReported() {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program"));
        writeFile(program + QStringLiteral("/lang/English/English.drv"), "line\r\n");
        writeFile(dir.filePath(QStringLiteral("file")), "not a folder");
        QVERIFY(!DataFolder::prepare(dir.filePath(QStringLiteral("file/Tavlin")), program));
        QVERIFY(!DataFolder::prepare(QString(), program));

        const QString data = dir.filePath(QStringLiteral("Tavlin"));
        writeFile(data + QStringLiteral(".new/lang/Old/Old.drv"), "left over");
        QVERIFY(DataFolder::prepare(data, program));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/lang/Old")));
        QVERIFY(QFileInfo(data + QStringLiteral("/lang/English/English.drv")).isFile());
    }

    // A language file that cannot be copied stops the first start's copy: no folder is put in
    // place without it (it would carry the first-run marker, and the chooser would offer a
    // language that is not there), and nothing half-copied is left beside it.
    void aCopyThatFailsLeavesNoFolder_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("unreadable language file") << "unreadable";
        QTest::newRow("language folder too deep for the data folder's path") << "deep";
    }

    void aCopyThatFailsLeavesNoFolder() {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("p"));
        writeFile(program + QStringLiteral("/lang/English/English.drv"), "line\r\n");
        // The data folder's path is longer than the program's: a copy of a tree that just
        // fits below the program's path (PATH_MAX, 4096 bytes) does not fit below it, for
        // root too.
        const QString data =
            dir.filePath(QString(200, QLatin1Char('d')) + QStringLiteral("/Tavlin"));
        if (fault == QLatin1String("unreadable")) {
            const QString file = program + QStringLiteral("/lang/English/English_2.jpg");
            writeFile(file, "flag");
            QVERIFY(QFile::setPermissions(file, {}));
            if (QFile(file).open(QIODevice::ReadOnly))
                QSKIP("this user reads files whatever their permissions (root)");
        } else {
            QString deep = program + QStringLiteral("/lang/Deep");
            while (deep.size() < 4000)
                deep += QLatin1Char('/') +
                        QString(qBound(1, 3999 - int(deep.size()), 200), QLatin1Char('n'));
            QVERIFY(writeFile(deep + QStringLiteral("/Deep.drv"), "line\r\n"));
        }

        QVERIFY(!DataFolder::prepare(data, program));
        QVERIFY(!QFileInfo::exists(data));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral(".new")));
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "test_data_folder.moc"
