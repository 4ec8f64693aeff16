#include "LinuxOomKills.h"

#include "HolderTrees.h"

#include <QtTest>

using tavlin::LinuxOomKills;
using tavlin::OomKillCount;
using namespace tavlin::test;

namespace {

const QString kEvents = kManager + "/memory.events";
const std::string kManagerPath = "/user.slice/user-1000.slice/user@1000.service";
// A memory.events as the kernel writes it: oom_group_kill is another counter.
const QByteArray kEventsWithTwo = "low 0\nhigh 0\nmax 17\noom 3\noom_kill 2\noom_group_kill 5\n";
const QByteArray kVmstatWithNine = "nr_free_pages 3000\npgfault 81234\noom_kill 9\nnr_foll_pin 0\n";
const QByteArray kInApp =
    "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-firefox-1.scope\n";

} // namespace

/// Where the kernel's count of the programs its out-of-memory killer ended is read: the
/// memory.events of the user's manager, which counts for every group below it, else the
/// machine's /proc/vmstat; over fixture trees of /proc and the cgroup file system.
class TestLinuxOomKills : public QObject {
    Q_OBJECT

private slots:
    void readsTheGroupElseTheMachine_data() {
        QTest::addColumn<QByteArray>("selfCgroup"); // empty: no /proc/self/cgroup
        QTest::addColumn<QByteArray>("events");     // empty: no memory.events
        QTest::addColumn<QByteArray>("vmstat");     // empty: no /proc/vmstat
        QTest::addColumn<QString>("group");         // "-": no count at all
        QTest::addColumn<qint64>("kills");

        const QString manager = QString::fromStdString(kManagerPath);
        QTest::newRow("the manager's group, from inside it")
            << kInApp << kEventsWithTwo << kVmstatWithNine << manager << qint64(2);
        QTest::newRow("the manager's group, at the user's own path")
            << QByteArray("0::/init.scope\n") << kEventsWithTwo << kVmstatWithNine << manager
            << qint64(2);
        QTest::newRow("the manager's group, without /proc/self/cgroup")
            << QByteArray() << kEventsWithTwo << kVmstatWithNine << manager << qint64(2);
        QTest::newRow("no memory.events: the machine's")
            << kInApp << QByteArray() << kVmstatWithNine << QString() << qint64(9);
        QTest::newRow("no oom_kill line: the machine's")
            << kInApp << QByteArray("low 0\nhigh 0\nmax 0\noom 0\noom_group_kill 1\n")
            << kVmstatWithNine << QString() << qint64(9);
        QTest::newRow("garbage in memory.events: the machine's")
            << kInApp << QByteArray("oom_kill many\n") << kVmstatWithNine << QString() << qint64(9);
        QTest::newRow("a negative count: the machine's")
            << kInApp << QByteArray("oom_kill -4\n") << kVmstatWithNine << QString() << qint64(9);
        QTest::newRow("memory on version 1: the machine's")
            << QByteArray("5:memory:/user.slice\n0::/user.slice/user-1000.slice/"
                          "user@1000.service\n")
            << kEventsWithTwo << kVmstatWithNine << QString() << qint64(9);
        QTest::newRow("an old kernel's vmstat without the counter")
            << kInApp << QByteArray() << QByteArray("nr_free_pages 3000\npgfault 81234\n") << "-"
            << qint64(0);
        QTest::newRow("garbage in both") << kInApp << QByteArray("oom_kill\n")
                                         << QByteArray("oom_kill 1x\n") << "-" << qint64(0);
        QTest::newRow("neither file") << kInApp << QByteArray() << QByteArray() << "-" << qint64(0);
    }

    void readsTheGroupElseTheMachine() {
        QFETCH(QByteArray, selfCgroup);
        QFETCH(QByteArray, events);
        QFETCH(QByteArray, vmstat);
        QFETCH(QString, group);
        QFETCH(qint64, kills);

        Tree tree;
        QVERIFY(tree.valid());
        QVERIFY(selfCgroup.isEmpty() || tree.write("proc/self/cgroup", selfCgroup));
        QVERIFY(events.isEmpty() || tree.write(kEvents, events));
        QVERIFY(vmstat.isEmpty() || tree.write("proc/vmstat", vmstat));

        LinuxOomKills oomKills(tree.root(), kUser);
        const auto count = oomKills.count();
        if (group == "-") {
            QVERIFY(!count);
            return;
        }
        QVERIFY(count);
        QCOMPARE(QString::fromStdString(count->group), group);
        QCOMPARE(count->kills, kills);
    }

    void readsAfreshEachTime() {
        // The count the kernel writes now, whether it rose, stayed or went back (a group made
        // anew); what that means is the watch's business. A file that goes away gives way to
        // the machine's count.
        Tree tree;
        QVERIFY(tree.valid());
        QVERIFY(tree.write("proc/self/cgroup", kInApp));
        QVERIFY(tree.write("proc/vmstat", kVmstatWithNine));
        QVERIFY(tree.write(kEvents, kEventsWithTwo));
        LinuxOomKills oomKills(tree.root(), kUser);
        const OomKillCount two{kManagerPath, 2};
        QCOMPARE(oomKills.count(), two);
        QVERIFY(tree.write(kEvents, "oom 7\noom_kill 5\n"));
        QCOMPARE(oomKills.count(), (OomKillCount{kManagerPath, 5}));
        QCOMPARE(oomKills.count(), (OomKillCount{kManagerPath, 5}));
        QVERIFY(tree.write(kEvents, "oom 0\noom_kill 0\n"));
        QCOMPARE(oomKills.count(), (OomKillCount{kManagerPath, 0}));
        QVERIFY(QFile::remove(tree.path(kEvents)));
        QCOMPARE(oomKills.count(), (OomKillCount{{}, 9}));
    }
};

QTEST_GUILESS_MAIN(TestLinuxOomKills)
#include "tst_LinuxOomKills.moc"
