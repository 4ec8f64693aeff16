#include "DataFolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <vector>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// What goes wrong before a start.
enum class Fault {
    None,
    /// An earlier first start was cut short while it copied, beside the folder.
    CopyCutShort,
    /// The launcher of an older release was cut short: the folder is there with some of the
    /// languages and neither the first-run marker nor a language file.
    OlderLauncherCutShort,
    /// A shipped language file cannot be read (a dangling link, which stops root too).
    UnreadableLanguage,
    /// A plain file lies where the folder should be.
    FileInTheWay,
    /// A link to a folder of the user's lies beside the folder, under the name a first start
    /// makes it under.
    LinkBeside,
};

/// Installed languages, and the data folder to be made from them.
struct Installation {
    QTemporaryDir dir;
    QString program = dir.filePath(QStringLiteral("program"));
    QString languages = program + QStringLiteral("/lang");
    QString data = dir.filePath(QStringLiteral("home/tavlin"));

    explicit Installation(int languageCount = 2) {
        writeFile(languages + QStringLiteral("/English/English.drv"), "line\r\n");
        writeFile(languages + QStringLiteral("/English/English_2.jpg"), "flag");
        for (int n = 1; n < languageCount; ++n) {
            const QString name = QStringLiteral("Language%1").arg(n);
            writeFile(languages + QStringLiteral("/%1/%1.drv").arg(name),
                      QByteArray(4096, 'a' + n % 26));
        }
    }

    /// Relative path and bytes of every file below `folder`, hidden ones included.
    static QMap<QString, QByteArray> files(const QString& folder) {
        QMap<QString, QByteArray> found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            found.insert(QDir(folder).relativeFilePath(path), readFile(path));
        }
        return found;
    }

    /// The folder holds every installed language and the first-run marker, and nothing is
    /// left beside it.
    void verifyWhole() const {
        QMap<QString, QByteArray> expected;
        const auto shipped = files(languages);
        for (auto it = shipped.cbegin(); it != shipped.cend(); ++it)
            expected.insert(QStringLiteral("lang/") + it.key(), it.value());
        expected.insert(QStringLiteral("START.1ST"), QByteArray());
        QCOMPARE(files(data), expected);
        QCOMPARE(
            QDir(dir.filePath(QStringLiteral("home")))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("tavlin")});
    }
};

} // namespace

Q_DECLARE_METATYPE(Fault)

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
        writeFile(data + QStringLiteral("/LANGUAGE.DRV"), "line\r\n");
        writeFile(data + QStringLiteral("/TAVLIN.INI"), "options");
        writeFile(program + QStringLiteral("/lang/Dansk/Dansk.drv"), "Linje\r\n");
        QVERIFY(DataFolder::prepare(data, program));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/START.1ST")));
        QCOMPARE(readFile(data + QStringLiteral("/lang/Dansk/Dansk.drv")), QByteArray("Linje\r\n"));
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

    // Whatever an earlier start left, the next start has the whole folder with its marker;
    // a file in the folder's place is never replaced.
    void aStartAfterAFaultHasTheWholeFolder_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("madeAtOnce");
        QTest::newRow("no fault") << Fault::None << true;
        QTest::newRow("copy cut short") << Fault::CopyCutShort << true;
        QTest::newRow("older launcher cut short") << Fault::OlderLauncherCutShort << true;
        // Made without that language, which the next start adds.
        QTest::newRow("unreadable language file") << Fault::UnreadableLanguage << true;
        // Refused, and the file is left as it is.
        QTest::newRow("a file in the folder's place") << Fault::FileInTheWay << false;
        // The link goes; nothing is deleted through it.
        QTest::newRow("a link beside the folder") << Fault::LinkBeside << true;
    }
    void aStartAfterAFaultHasTheWholeFolder() {
        QFETCH(Fault, fault);
        QFETCH(bool, madeAtOnce);
        Installation installed;
        const QString broken = installed.languages + QStringLiteral("/Language1/Language1.drv");
        switch (fault) {
        case Fault::CopyCutShort:
            writeFile(installed.data + QStringLiteral(".new/lang/English/English.drv"), "li");
            writeFile(installed.data + QStringLiteral(".new/lang/Old/Old.drv"), "left over");
            break;
        case Fault::OlderLauncherCutShort:
            writeFile(installed.data + QStringLiteral("/lang/English/English.drv"), "li");
            break;
        case Fault::UnreadableLanguage:
            QVERIFY(QFile::rename(broken, broken + QStringLiteral(".away")));
            QVERIFY(QFile::link(broken + QStringLiteral(".missing"), broken));
            break;
        case Fault::FileInTheWay:
            writeFile(installed.data, "the user's file");
            break;
        case Fault::LinkBeside:
            QVERIFY(writeFile(installed.dir.filePath(QStringLiteral("work/notes.txt")), "mine"));
            QVERIFY(QDir().mkpath(QFileInfo(installed.data).absolutePath()));
            QVERIFY(QFile::link(installed.dir.filePath(QStringLiteral("work")),
                                installed.data + QStringLiteral(".new")));
            break;
        default:
            break;
        }

        QCOMPARE(DataFolder::prepare(installed.data, installed.program), madeAtOnce);
        if (fault == Fault::FileInTheWay) {
            QVERIFY(!DataFolder::prepare(installed.data, installed.program));
            QCOMPARE(readFile(installed.data), QByteArray("the user's file"));
            QCOMPARE(QDir(installed.dir.filePath(QStringLiteral("home")))
                         .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{QStringLiteral("tavlin")});
            return;
        }
        QVERIFY(QFileInfo(installed.data + QStringLiteral("/START.1ST")).isFile());
        if (fault == Fault::UnreadableLanguage) {
            // Not half copied: the chooser offers no language without its file.
            QVERIFY(!QFileInfo::exists(installed.data + QStringLiteral("/lang/Language1")));
            QVERIFY(QFile::remove(broken));
            QVERIFY(QFile::rename(broken + QStringLiteral(".away"), broken));
            QVERIFY(DataFolder::prepare(installed.data, installed.program));
        }
        if (fault == Fault::LinkBeside)
            QCOMPARE(Installation::files(installed.dir.filePath(QStringLiteral("work"))),
                     (QMap<QString, QByteArray>{{QStringLiteral("notes.txt"), "mine"}}));
        installed.verifyWhole();
    }

    // Two first starts at once (a start at login and a click): neither spoils the other's
    // copy, both find the folder whole.
    void twoFirstStartsAtOnce() {
        for (int round = 0; round < 5; ++round) {
            Installation installed(60);
            std::vector<int> made(2, 0);
            std::vector<std::thread> starts;
            for (int& result : made)
                starts.emplace_back([&installed, &result] {
                    result = DataFolder::prepare(installed.data, installed.program);
                });
            for (std::thread& start : starts)
                start.join();
            QCOMPARE(made, std::vector<int>(2, 1));
            installed.verifyWhole();
        }
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "test_data_folder.moc"
