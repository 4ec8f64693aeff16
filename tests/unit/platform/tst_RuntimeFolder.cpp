/*
 * Tests RuntimeFolder. qualifies accepts only a real folder, not a link or file, that the
 * effective user owns and that is closed to others. choose falls back from a variable naming a
 * folder, to the session folder under the users path named by uid, to tavlin-<uid> in the
 * temporary folder. That last folder is made when absent and refused when something unqualified
 * already sits there. The make helper builds each case inside fresh temporary folders.
 */
#include "RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace tavlin;

namespace {

// The mode of a qualifying folder. OpenToOthers adds read and search for group and others, but no
// write.
const auto OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
const auto OpenToOthers = OwnerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::ExeOther;

// The effective uid names both the session folder and the fallback folder that choose is expected
// to return.
QString uid() {
    return QString::number(::geteuid());
}

/// Makes `kind` at `path`: "own" (a folder of the user's, closed), "open" (open to others),
/// "link" (a link to an own folder beside it), "file", "foreign" (another user's folder, closed)
/// or "none". False when it cannot.
bool make(const QString& kind, const QString& path) {
    // Nothing to make, so this counts as success.
    if (kind == QLatin1String("none"))
        return true;
    if (kind == QLatin1String("file")) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }
    if (kind == QLatin1String("link")) {
        // The target is itself an own, closed folder, so only the link itself can disqualify the
        // path.
        const QString target = path + QStringLiteral(".target");
        return QDir().mkdir(target) && QFile::setPermissions(target, OwnerOnly) &&
               QFile::link(target, path);
    }
    // The remaining kinds, own, open and foreign, are all folders.
    if (!QDir().mkdir(path))
        return false;
    // chown to another owner needs root, which is why the tests skip the foreign rows otherwise.
    if (kind == QLatin1String("foreign"))
        return QFile::setPermissions(path, OwnerOnly) &&
               ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    return QFile::setPermissions(path, kind == QLatin1String("open") ? OpenToOthers : OwnerOnly);
}

} // namespace

class TestRuntimeFolder : public QObject {
    Q_OBJECT
private slots:
    void aFolderQualifiesWhenTheUsersAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("qualifies");
        QTest::newRow("the user's own, closed") << "own" << true;
        QTest::newRow("open to the group and others") << "open" << false;
        QTest::newRow("a link to the user's own") << "link" << false;
        QTest::newRow("another user's") << "foreign" << false;
        QTest::newRow("a file") << "file" << false;
        QTest::newRow("missing") << "none" << false;
    }
    void aFolderQualifiesWhenTheUsersAlone() {
        QFETCH(QString, kind);
        QFETCH(bool, qualifies);
        // Without root, make would fail at chown instead of testing qualifies.
        if (kind == QLatin1String("foreign") && ::geteuid() != 0)
            QSKIP("needs root to give a folder to another user");
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString path = base.filePath(QStringLiteral("runtime"));
        QVERIFY(make(kind, path));

        QCOMPARE(RuntimeFolder::qualifies(path), qualifies);
    }

    void programAndCommandMeet_data() {
        // The program runs in the user's session, the command perhaps from cron or sudo: each
        // side with the variable set to the session's folder, unset, or set to a folder that
        // does not qualify. Both come to one folder: the session's while there is one, else the
        // one in the temporary folder.
        QTest::addColumn<bool>("session");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("command");
        QTest::newRow("set in the program, unset in the command") << true << "set"
                                                                  << "unset";
        QTest::newRow("unset in the program, set in the command") << true << "unset"
                                                                  << "set";
        QTest::newRow("set on both sides") << true << "set"
                                           << "set";
        QTest::newRow("unset on both sides") << true << "unset"
                                             << "unset";
        QTest::newRow("open folder in the program, unset in the command") << true << "open"
                                                                          << "unset";
        QTest::newRow("no session folder, unset on both sides") << false << "unset"
                                                                << "unset";
        QTest::newRow("no session folder, open folder in the command") << false << "unset"
                                                                       << "open";
    }
    void programAndCommandMeet() {
        QFETCH(bool, session);
        QFETCH(QString, program);
        QFETCH(QString, command);
        // The users folder holds the session folder and the temporary folder holds the fallback.
        // The open folder lives in a third folder, outside both.
        QTemporaryDir users;
        QTemporaryDir temporary;
        QTemporaryDir other;
        QVERIFY(users.isValid() && temporary.isValid() && other.isValid());
        // The path is passed by the set side even when no session folder was made.
        const QString sessionFolder = users.filePath(uid());
        if (session)
            QVERIFY(make(QStringLiteral("own"), sessionFolder));
        const QString open = other.filePath(QStringLiteral("open"));
        QVERIFY(make(QStringLiteral("open"), open));
        // A side that is unset gives a null QString, as an unset variable would.
        const auto variable = [&](const QString& side) {
            return side == QLatin1String("set")    ? sessionFolder
                   : side == QLatin1String("open") ? open
                                                   : QString();
        };

        // Both sides share the users and temporary paths and differ only in the variable.
        const QString programFolder =
            RuntimeFolder::choose(variable(program), users.path(), temporary.path());
        const QString commandFolder =
            RuntimeFolder::choose(variable(command), users.path(), temporary.path());

        QCOMPARE(programFolder, commandFolder);
        // In a row with the session folder, every side ends there, even one whose variable names
        // the open folder. Without one, every side ends in the temporary fallback.
        QCOMPARE(programFolder,
                 session ? sessionFolder : temporary.filePath(QStringLiteral("tavlin-") + uid()));
    }

    void folderInTheTemporaryFolder_data() {
        // With neither the variable nor a session folder, the folder is made in the temporary
        // folder, closed to others; what someone else put there first is never taken.
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("taken");
        QTest::newRow("nothing there: made") << "none" << true;
        QTest::newRow("the user's own from an earlier start") << "own" << true;
        QTest::newRow("a folder open to others") << "open" << false;
        QTest::newRow("a link") << "link" << false;
        QTest::newRow("a file") << "file" << false;
        QTest::newRow("another user's folder") << "foreign" << false;
    }
    void folderInTheTemporaryFolder() {
        QFETCH(QString, before);
        QFETCH(bool, taken);
        if (before == QLatin1String("foreign") && ::geteuid() != 0)
            QSKIP("needs root to give a folder to another user");
        QTemporaryDir users;
        QTemporaryDir temporary;
        QVERIFY(users.isValid() && temporary.isValid());
        // The name choose is expected to make or reuse in the temporary folder.
        const QString fallback = temporary.filePath(QStringLiteral("tavlin-") + uid());
        QVERIFY(make(before, fallback));

        // The variable is empty and no session folder was made, so only the fallback is left.
        const QString folder = RuntimeFolder::choose({}, users.path(), temporary.path());

        // An empty result means no usable folder, not some other path.
        QCOMPARE(folder, taken ? fallback : QString());
        if (taken)
            QCOMPARE(QFileInfo(fallback).permissions() & OpenToOthers & ~OwnerOnly,
                     QFileDevice::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestRuntimeFolder)
#include "tst_RuntimeFolder.moc"
