#include "LanguageRefresh.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// Files by path relative to a folder. Bytes starting with "->" make a link to that target
/// instead, which the tests point nowhere: a file that cannot be read, even by root.
using Files = QMap<QString, QByteArray>;

bool make(const QString& folder, const Files& files) {
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = QDir(folder).filePath(it.key());
        if (it.value().startsWith("->")) {
            if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
                !QFile::link(QString::fromUtf8(it.value().mid(2)), path))
                return false;
        } else if (!writeFile(path, it.value())) {
            return false;
        }
    }
    return true;
}

/// Every file below `folder`, hidden ones and links included.
Files contents(const QString& folder) {
    Files found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        found.insert(QDir(folder).relativeFilePath(path),
                     info.isSymLink() ? "->" + info.symLinkTarget().toUtf8() : readFile(path));
    }
    return found;
}

/// The inode of each folder directly in `folder`: a folder that was replaced gets a new one.
QMap<QString, ino_t> folderInodes(const QString& folder) {
    QMap<QString, ino_t> inodes;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        struct stat st {};
        if (::stat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &st) == 0)
            inodes.insert(name, st.st_ino);
    }
    return inodes;
}

/// The files of the top folder `name` in `files`.
Files under(const Files& files, const QString& name) {
    Files found;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (it.key().startsWith(name + QLatin1Char('/')))
            found.insert(it.key(), it.value());
    }
    return found;
}

const Files kShipped = {
    {"English/English.drv", "English\r\nline\r\n"},
    {"English/English_2.jpg", "flag"},
    {"Deutsch/Deutsch.drv", "Deutsch\r\nZeile\r\n"},
};

} // namespace

Q_DECLARE_METATYPE(Files)

class TestLanguageRefresh : public QObject {
    Q_OBJECT
private slots:
    void refresh_data() {
        QTest::addColumn<Files>("shipped");
        QTest::addColumn<Files>("before");
        QTest::addColumn<Files>("after");
        QTest::addColumn<bool>("complete");

        QTest::newRow("nothing changed") << kShipped << kShipped << kShipped << true;
        QTest::newRow("first copy") << kShipped << Files{} << kShipped << true;
        Files older = kShipped;
        older.remove("Deutsch/Deutsch.drv");
        QTest::newRow("a language the release adds") << kShipped << older << kShipped << true;
        older = kShipped;
        older["English/English.drv"] = "English\r\nlime\r\n";
        QTest::newRow("a correction of the same size") << kShipped << older << kShipped << true;
        older["English/English_1.jpg"] = "an old picture";
        QTest::newRow("a file the release dropped") << kShipped << older << kShipped << true;
        Files own = kShipped;
        own["Klingon/Klingon.drv"] = "tlhIngan\r\n";
        own["Klingon/Klingon_2.jpg"] = "own flag";
        Files ownOlder = own;
        ownOlder["Deutsch/Deutsch.drv"] = "Deutsch\r\n";
        QTest::newRow("a folder the user added") << kShipped << ownOlder << own << true;
        QTest::newRow("a folder named in another case")
            << kShipped << Files{{"english/English.drv", "old"}}
            << Files{{"english/English.drv", "English\r\nline\r\n"},
                     {"english/English_2.jpg", "flag"},
                     {"Deutsch/Deutsch.drv", "Deutsch\r\nZeile\r\n"}}
            << true;
        // Cut short between moving the old folder away and the new one in.
        QTest::newRow("a refresh cut short")
            << kShipped
            << Files{{".English.old/English.drv", "old"},
                     {".English.new/English.drv", "Eng"},
                     {"Deutsch/Deutsch.drv", "Deutsch\r\nZeile\r\n"}}
            << kShipped << true;
        Files unreadable = kShipped;
        unreadable["Deutsch/Deutsch.drv"] = "->nowhere";
        older = kShipped;
        older["Deutsch/Deutsch.drv"] = "Deutsch\r\n";
        QTest::newRow("an installed file that cannot be read keeps the old copy")
            << unreadable << older << older << false;
        QTest::newRow("an installed file that cannot be read is not copied in")
            << unreadable << Files{} << under(kShipped, "English") << false;
        Files fileInTheWay = under(kShipped, "English");
        fileInTheWay["Deutsch"] = "the user's file";
        QTest::newRow("a file of a language's name")
            << kShipped << fileInTheWay << fileInTheWay << false;
    }
    void refresh() {
        QFETCH(Files, shipped);
        QFETCH(Files, before);
        QFETCH(Files, after);
        QFETCH(bool, complete);
        QTemporaryDir dir;
        const QString installed = dir.filePath(QStringLiteral("share/lang"));
        const QString copy = dir.filePath(QStringLiteral("data/lang"));
        QVERIFY(make(installed, shipped));
        QVERIFY(make(copy, before));
        const auto inodes = folderInodes(copy);

        QCOMPARE(LanguageRefresh::refresh(installed, copy), complete);
        QCOMPARE(contents(copy), after);
        // A folder whose copy was right already is left as it is, not copied again.
        const auto inodesAfter = folderInodes(copy);
        for (auto it = inodes.cbegin(); it != inodes.cend(); ++it) {
            if (under(before, it.key()) == under(after, it.key()))
                QCOMPARE(inodesAfter.value(it.key()), it.value());
        }
    }

    // A language folder that is a link is the user's, wherever it leads: the refresh leaves
    // the link and what it leads to as they were, and deletes nothing through a link that an
    // earlier start left under a name of its own.
    void aLinkIsTheUsers_data() {
        QTest::addColumn<QString>("name");    // the link in the data folder's languages
        QTest::addColumn<QString>("leadsTo"); // "work", "installed" or "nowhere"
        QTest::addColumn<bool>("complete");

        QTest::newRow("a language linked to a working copy") << "Deutsch"
                                                             << "work" << false;
        QTest::newRow("a language linked to the installed folder") << "Deutsch"
                                                                   << "installed" << true;
        QTest::newRow("a language linked to nothing") << "Deutsch"
                                                      << "nowhere" << false;
        // A link under the name a refresh moves an old copy to, left by an earlier release.
        QTest::newRow("a link left where an old copy waits") << ".Deutsch.old"
                                                             << "work" << true;
        QTest::newRow("a link left where a new copy is made") << ".Deutsch.new"
                                                              << "work" << true;
        QTest::newRow("a link left to nothing") << ".Deutsch.old"
                                                << "nowhere" << true;
    }
    void aLinkIsTheUsers() {
        QFETCH(QString, name);
        QFETCH(QString, leadsTo);
        QFETCH(bool, complete);
        QTemporaryDir dir;
        const QString installed = dir.filePath(QStringLiteral("share/lang"));
        const QString copy = dir.filePath(QStringLiteral("data/lang"));
        const QString work = dir.filePath(QStringLiteral("work/Deutsch"));
        const Files working = {{"Deutsch.drv", "Deutsch\r\nmeine Zeile\r\n"},
                               {"NOTES.txt", "what is left to translate"}};
        QVERIFY(make(installed, kShipped));
        QVERIFY(make(work, working));
        QVERIFY(make(copy, under(kShipped, "English")));
        const QString target = leadsTo == "work"        ? work
                               : leadsTo == "installed" ? installed + QStringLiteral("/Deutsch")
                                                        : dir.filePath(QStringLiteral("gone"));
        const QString link = QDir(copy).filePath(name);
        QVERIFY(QFile::link(target, link));
        const Files before = contents(dir.path());

        const bool refreshed = LanguageRefresh::refresh(installed, copy);

        // Every file outside the data folder's languages is as it was.
        Files outside = contents(dir.path());
        Files outsideBefore = before;
        for (Files* files : {&outside, &outsideBefore}) {
            for (auto it = files->begin(); it != files->end();)
                it = it.key().startsWith(QLatin1String("data/")) ? files->erase(it) : ++it;
        }
        QCOMPARE(outside, outsideBefore);
        QCOMPARE(contents(work), working);
        if (name == QLatin1String("Deutsch")) {
            // The link itself stays, leading where it led; nothing is left beside it.
            QVERIFY(QFileInfo(link).isSymLink());
            QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
            QCOMPARE(under(contents(copy), "English"), under(kShipped, "English"));
        } else {
            // Our own name: the link goes, the language is copied in.
            QVERIFY(!QFileInfo(link).isSymLink());
            QCOMPARE(contents(copy), kShipped);
        }
        QCOMPARE(QDir(copy).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                          QDir::System,
                                      QDir::Name),
                 (QStringList{"Deutsch", "English"}));
        QCOMPARE(refreshed, complete);
    }

    // A folder the refresh replaces may hold a link of the user's: the link goes with the
    // folder, what it leads to stays.
    void aLinkInAReplacedFolderIsNotFollowed() {
        QTemporaryDir dir;
        const QString installed = dir.filePath(QStringLiteral("share/lang"));
        const QString copy = dir.filePath(QStringLiteral("data/lang"));
        const QString notes = dir.filePath(QStringLiteral("notes"));
        QVERIFY(make(installed, kShipped));
        QVERIFY(make(notes, Files{{"NOTES.txt", "mine"}}));
        Files older = kShipped;
        older["Deutsch/Deutsch.drv"] = "Deutsch\r\n";
        QVERIFY(make(copy, older));
        QVERIFY(QFile::link(notes, copy + QStringLiteral("/Deutsch/notes")));

        QVERIFY(LanguageRefresh::refresh(installed, copy));
        QCOMPARE(contents(copy), kShipped);
        QCOMPARE(contents(notes), (Files{{"NOTES.txt", "mine"}}));
    }

    void nothingIsRefreshedFromNoLanguages() {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("lang"));
        QVERIFY(make(copy, kShipped));
        QVERIFY(!LanguageRefresh::refresh(dir.filePath(QStringLiteral("missing")), copy));
        QCOMPARE(contents(copy), kShipped);
    }
};

QTEST_GUILESS_MAIN(TestLanguageRefresh)
#include "test_language_refresh.moc"
