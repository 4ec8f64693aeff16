#include "ReclaimGroupChooser.h"

#include "TestSupport.h"

#include <QtTest>

#include <sys/stat.h>

using tavlin::chooseReclaimGroup;
using tavlin::ReclaimGroup;

namespace {

const QString kManager = QStringLiteral("/user.slice/user-1000.slice/user@1000.service");
const QString kAppSlice = kManager + QStringLiteral("/app.slice");
const QString kOwn = kAppSlice + QStringLiteral("/app-tavlin.scope");

using tavlin::test::copyTree;

QString tree(const QString& name) {
    return tavlin::test::fixturesDir() + "/platform/" + name;
}

std::string mountOf(const QString& root) {
    return QFile::encodeName(root + "/sys/fs/cgroup").toStdString();
}

/// The stand-in for the user's permission: the memory.reclaim files of the groups listed
/// (paths in the hierarchy) may be written where they exist.
std::function<bool(const std::string&)> writableIn(const std::string& mount,
                                                   const QStringList& groups) {
    return [mount, groups](const std::string& file) {
        if (!QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(file))))
            return false;
        for (const QString& group : groups) {
            const std::string folder =
                group == "/" ? mount : mount + QFile::encodeName(group).toStdString();
            if (file == folder + "/memory.reclaim")
                return true;
        }
        return false;
    };
}

} // namespace

class TestReclaimGroupChooser : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void filePermissionsOfAUser();
};

void TestReclaimGroupChooser::choice_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QByteArray>("selfCgroup"); // null: the tree's proc/self/cgroup
    QTest::addColumn<QString>("named");         // null: TAVLIN_RECLAIM_CGROUP not set
    QTest::addColumn<QStringList>("writable");
    QTest::addColumn<QString>("expected"); // the group's path; empty: none

    const QString session = QStringLiteral("reclaim-user-session");
    const QByteArray own;
    const QString unset;
    const QStringList delegated{kManager, kAppSlice, kOwn};

    // A systemd desktop: the user's manager and the groups below it are the user's.
    QTest::newRow("the user's manager, highest of the delegated levels")
        << session << own << unset << delegated << kManager;
    QTest::newRow("only the app slice and the own group")
        << session << own << unset << QStringList{kAppSlice, kOwn} << kAppSlice;
    QTest::newRow("only the own group") << session << own << unset << QStringList{kOwn} << kOwn;
    // The highest writable level wins, also above a level that is not.
    QTest::newRow("own group and manager, not the slice between")
        << session << own << unset << QStringList{kManager, kOwn} << kManager;
    QTest::newRow("root: every level, the root group's too")
        << session << own << unset
        << QStringList{"/", "/user.slice", "/user.slice/user-1000.slice", kManager, kAppSlice, kOwn}
        << "/";
    QTest::newRow("no delegation") << session << own << unset << QStringList{} << QString();
    // Kernels before 5.19 have no memory.reclaim at all.
    QTest::newRow("no memory.reclaim (old kernel)")
        << "cgroup-v2-limited" << own << unset
        << QStringList{"/", "/tavlin.slice", "/tavlin.slice/app.scope"} << QString();
    QTest::newRow("path with a trailing slash")
        << session << ("0::" + kOwn + "/\n").toUtf8() << unset << delegated << kManager;

    // Memory on a version 1 hierarchy: the unified groups have no memory controller.
    QTest::newRow("version 1 memory controller")
        << session << ("4:memory:/docker/4f2a\n0::" + kOwn + "\n").toUtf8() << unset << delegated
        << QString();
    QTest::newRow("no unified line") << session << QByteArray("3:cpu:/a\n1:name=systemd:/b\n")
                                     << unset << delegated << QString();
    QTest::newRow("no /proc/self/cgroup text")
        << session << QByteArray("") << unset << delegated << QString();
    QTest::newRow("a path that climbs out")
        << session << QByteArray("0::/user.slice/../../etc\n") << unset << delegated << QString();

    // The environment names the group instead.
    QTest::newRow("named: path under the mount")
        << session << own << kAppSlice << delegated << kAppSlice;
    QTest::newRow("named: path without the first slash")
        << session << own << kAppSlice.mid(1) << delegated << kAppSlice;
    QTest::newRow("named: absolute folder")
        << session << own << "$MOUNT" + kOwn << delegated << kOwn;
    QTest::newRow("named: the mount itself")
        << session << own << "$MOUNT" << QStringList{"/"} << "/";
    QTest::newRow("named: also without a unified line of its own")
        << session << QByteArray("3:cpu:/a\n") << kAppSlice << delegated << kAppSlice;
    // A named group that cannot be used means no reclaim, not another group.
    QTest::newRow("named: a group that does not exist")
        << session << own << "/nosuch.slice" << delegated << QString();
    QTest::newRow("named: a group the user may not write")
        << session << own << "/user.slice" << delegated << QString();
    QTest::newRow("named: a path that climbs out")
        << session << own << kAppSlice + "/../../../.." << delegated << QString();
    QTest::newRow("named but empty: the own path") << session << own << "" << delegated << kManager;
}

void TestReclaimGroupChooser::choice() {
    QFETCH(QString, tree);
    QFETCH(QByteArray, selfCgroup);
    QFETCH(QString, named);
    QFETCH(QStringList, writable);
    QFETCH(QString, expected);
    const QString root = ::tree(tree);
    const std::string mount = mountOf(root);
    const QByteArray text =
        selfCgroup.isNull() ? tavlin::test::readFile(root + "/proc/self/cgroup") : selfCgroup;
    QVERIFY(!text.isNull());
    const std::string namedValue =
        QFile::encodeName(QString(named).replace("$MOUNT", root + "/sys/fs/cgroup")).toStdString();

    const auto chosen = chooseReclaimGroup(
        std::string_view(text.constData(), text.size()), mount,
        named.isNull() ? std::nullopt : std::optional<std::string_view>(namedValue),
        writableIn(mount, writable));

    QCOMPARE(chosen.has_value(), !expected.isEmpty());
    if (chosen) {
        QCOMPARE(QString::fromStdString(chosen->path), expected);
        QCOMPARE(QString::fromStdString(chosen->folder),
                 expected == "/" ? root + "/sys/fs/cgroup" : root + "/sys/fs/cgroup" + expected);
    }
}

void TestReclaimGroupChooser::filePermissionsOfAUser() {
    // The real check: a user who owns none of the files may write those that are open to all
    // (as a delegation opens them to the user), and not the others, nor a file that is missing.
    if (::geteuid() != 0)
        QSKIP("needs root to run some of the test as another user");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyTree(::tree("reclaim-user-session"), dir.path()));
    QDirIterator folders(dir.path(), QDir::Dirs | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    while (folders.hasNext())
        QCOMPARE(::chmod(QFile::encodeName(folders.next()).constData(), 0755), 0);
    const QString cgroup = dir.filePath("sys/fs/cgroup");
    QDirIterator files(cgroup, {"memory.reclaim"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const bool open = file.contains("app.slice") && !file.contains("app-tavlin.scope");
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), open ? 0666 : 0644), 0);
    }
    // The own group has none: the kernel does not provide it.
    QVERIFY(QFile::remove(cgroup + kOwn + "/memory.reclaim"));
    const QByteArray text = tavlin::test::readFile(dir.filePath("proc/self/cgroup"));
    const std::string mount = mountOf(dir.path());

    // 0: the app slice was chosen; 1: another group; 2: none.
    const auto outcome = tavlin::test::runUnprivileged([&] {
        const auto chosen = chooseReclaimGroup(std::string_view(text.constData(), text.size()),
                                               mount, std::nullopt);
        if (!chosen)
            return 2;
        return chosen->path == QFile::encodeName(kAppSlice).toStdString() ? 0 : 1;
    });
    QCOMPARE(outcome, std::optional<int>(0));
}

QTEST_GUILESS_MAIN(TestReclaimGroupChooser)
#include "tst_ReclaimGroupChooser.moc"
