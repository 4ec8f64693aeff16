#include "LinuxMemoryHolders.h"

#include "HolderTrees.h"

#include <QtTest>

#include <unistd.h>

using tavlin::HolderList;
using tavlin::LinuxMemoryHolders;
using namespace tavlin::test;

/// The largest holders from the user's processes, over fixture trees of /proc without a cgroup
/// tree. The figures of a single status or smaps_rollup: tst_ProcessFigures.
class TestProcessMemory : public QObject {
    Q_OBJECT

private slots:
    void processesOfTheUser_data();
    void processesOfTheUser();
    void sharesReadAgainWhenTheProcessChanged();
};

void TestProcessMemory::processesOfTheUser_data() {
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("expected"); // "name KiB"
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<QString>("othersFolder"); // a folder that another user owns

    // The tests run as root, whom no permission stops: a folder in a file's place is what
    // cannot be read. The user is the owner of the tree's folders.
    const std::uint32_t user = ::getuid();
    const std::uint32_t other = user + 1;
    const Files bash = process("100", "bash", user, 4000);

    QTest::newRow("smaps_rollup over status; one program's processes add up")
        << bash + process("200", "firefox", user, 300000, 5000) +
               process("201", "firefox", user, 100000)
        << QStringList{"firefox 405000", "bash 4000"} << 0 << QString();
    QTest::newRow("status where smaps_rollup is missing")
        << bash + Files{{"proc/300/status", status("gimp", user, 90000, 1000)}}
        << QStringList{"gimp 91000", "bash 4000"} << 0 << QString();
    QTest::newRow("status where smaps_rollup cannot be read")
        << bash + Files{{"proc/300/status", status("gimp", user, 90000, 1000)},
                        {"proc/300/smaps_rollup", kFolder}}
        << QStringList{"gimp 91000", "bash 4000"} << 0 << QString();
    QTest::newRow("kernel thread")
        << bash + Files{{"proc/2/status", status("kthreadd", 0, std::nullopt)},
                        {"proc/2/smaps_rollup", ""}}
        << QStringList{"bash 4000"} << 0 << QString();
    QTest::newRow("kernel thread of the user's uid")
        << bash + Files{{"proc/3/status", status("kworker/0:1", user, std::nullopt)}}
        << QStringList{"bash 4000"} << 0 << QString();
    QTest::newRow("another user's process") << bash + process("400", "postgres", other, 800000)
                                            << QStringList{"bash 4000"} << 0 << QString();
    QTest::newRow("a process whose status cannot be read")
        << bash + Files{{"proc/500/status", kFolder}, {"proc/500/smaps_rollup", rollup(9, 0)}}
        << QStringList{"bash 4000"} << 1 << QString();
    QTest::newRow("a named pipe in the status's place")
        << bash + Files{{"proc/500/status", kPipe}} << QStringList{"bash 4000"} << 1 << QString();
    // Where other users' processes are hidden (hidepid), their files cannot be read either.
    QTest::newRow("another user's process whose status cannot be read")
        << bash + Files{{"proc/500/status", kFolder}} << QStringList{"bash 4000"} << 0
        << "proc/500";
    QTest::newRow("a status without uid")
        << bash + Files{{"proc/501/status", "Name:\tx\nVmRSS:\t 9 kB\n"}}
        << QStringList{"bash 4000"} << 1 << QString();
    QTest::newRow("a process that ended: its folder without files")
        << bash + Files{{"proc/600", kFolder}} << QStringList{"bash 4000"} << 0 << QString();
    // Only numbered folders are processes: "self" is one of them again, and the threads of a
    // process are under its task folder.
    QTest::newRow("only the numbered folders")
        << bash + process("self", "bash", user, 4000) + process("100/task/101", "bash", user, 4000)
        << QStringList{"bash 4000"} << 0 << QString();
    // The kernel keeps 15 bytes of a command name; the executable has all of it.
    QTest::newRow("a long command name from the executable")
        << bash + process("700", "gnome-shell-cal", user, 2000) +
               Files{{"proc/700/exe", kLinkTo + "/usr/libexec/gnome-shell-calendar-server"}} +
               process("701", "update-notifie", user, 1000) +
               Files{{"proc/701/exe", kLinkTo + "/usr/bin/update-notifier"}}
        << QStringList{"bash 4000", "gnome-shell-calendar-server 2000", "update-notifie 1000"} << 0
        << QString();
    QTest::newRow("an executable that is not the command")
        << bash + process("702", "backup-to-cloud", user, 2000) +
               Files{{"proc/702/exe", kLinkTo + "/usr/bin/python3.11"}}
        << QStringList{"bash 4000", "backup-to-cloud 2000"} << 0 << QString();
    QTest::newRow("a deleted executable")
        << bash + process("703", "gnome-shell-cal", user, 2000) +
               Files{
                   {"proc/703/exe", kLinkTo + "/usr/libexec/gnome-shell-calendar-server (deleted)"}}
        << QStringList{"bash 4000", "gnome-shell-calendar-server 2000"} << 0 << QString();
    // A process may set an empty command name.
    QTest::newRow("no command name: the executable's, else the process's number")
        << bash + process("704", "", user, 2000) +
               Files{{"proc/704/exe", kLinkTo + "/opt/tool/worker"}} +
               process("705", "", user, 1000)
        << QStringList{"bash 4000", "worker 2000", "705 1000"} << 0 << QString();
}

void TestProcessMemory::processesOfTheUser() {
    QFETCH(Files, files);
    QFETCH(QStringList, expected);
    QFETCH(int, unreadable);
    QFETCH(QString, othersFolder);
    Tree tree;
    QVERIFY(tree.valid());
    QVERIFY(tree.write(files));
    if (!othersFolder.isEmpty() && ::chown(QFile::encodeName(tree.path(othersFolder)).constData(),
                                           ::getuid() + 1, ::getgid()) != 0)
        QSKIP("needs root to give a folder to another user");
    LinuxMemoryHolders holders(tree.root(), ::getuid(), kApplicationFolders);

    const HolderList list = holders.largest(10);

    QCOMPARE(shown(list, KiB), expected);
    QCOMPARE(list.unreadable, unreadable);
}

// smaps_rollup costs the kernel a walk over the process's page tables: a look takes the share
// of the last one while the process's status shows it about as large as then.
void TestProcessMemory::sharesReadAgainWhenTheProcessChanged() {
    Tree tree;
    QVERIFY(tree.valid());
    const auto user = static_cast<std::uint32_t>(::getuid());
    QVERIFY(tree.write(process("100", "firefox", user, 1000)));
    LinuxMemoryHolders holders(tree.root(), user, kApplicationFolders);
    QCOMPARE(shown(holders.largest(5), KiB), QStringList{"firefox 1000"});

    // The share moved, the status did not (less than a sixteenth): the kept share stands.
    QVERIFY(tree.write({{"proc/100/smaps_rollup", rollup(1500, 0)},
                        {"proc/100/status", status("firefox", user, 2100)}}));
    QCOMPARE(shown(holders.largest(5), KiB), QStringList{"firefox 1000"});

    // The status moved by more: the share is read again.
    QVERIFY(tree.write({{"proc/100/status", status("firefox", user, 3000)}}));
    QCOMPARE(shown(holders.largest(5), KiB), QStringList{"firefox 1500"});

    // However still the status stays, the share is read again within a number of looks.
    QVERIFY(tree.write({{"proc/100/smaps_rollup", rollup(1700, 0)}}));
    QStringList last;
    for (int look = 0; look < tavlin::ShareCache::RereadLooks; ++look)
        last = shown(holders.largest(5), KiB);
    QCOMPARE(last, QStringList{"firefox 1700"});

    // Another program under the same number is read afresh.
    QVERIFY(tree.write({{"proc/100/smaps_rollup", rollup(400, 0)},
                        {"proc/100/status", status("bash", user, 3000)}}));
    QCOMPARE(shown(holders.largest(5), KiB), QStringList{"bash 400"});
}

QTEST_GUILESS_MAIN(TestProcessMemory)
#include "tst_ProcessMemory.moc"
