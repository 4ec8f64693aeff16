#include "LinuxMemoryHolders.h"

#include <QtTest>

#include <cstdio>
#include <set>

using tavlin::HolderList;
using tavlin::LinuxMemoryHolders;

namespace {

/// Holders largest first, ties by name, each name once, none empty or negative.
bool inOrder(const HolderList& list) {
    std::set<std::string> names;
    for (std::size_t i = 0; i < list.largest.size(); ++i) {
        const auto& holder = list.largest[i];
        if (holder.name.empty() || holder.bytes < 0 || !names.insert(holder.name).second)
            return false;
        if (i > 0) {
            const auto& before = list.largest[i - 1];
            if (before.bytes < holder.bytes ||
                (before.bytes == holder.bytes && before.name >= holder.name))
                return false;
        }
    }
    return true;
}

} // namespace

/// The largest holders on the machine the tests run on: whatever way it offers, and its
/// processes read one by one.
class TestLinuxMemoryHoldersLive : public QObject {
    Q_OBJECT

private slots:
    void thisMachine();
    void thisMachinesProcesses();
};

void TestLinuxMemoryHoldersLive::thisMachine() {
    LinuxMemoryHolders holders;

    for (const std::size_t count : {std::size_t(1000), std::size_t(3)}) {
        const HolderList list = holders.largest(count);
        QVERIFY(!list.largest.empty());
        QVERIFY(list.largest.size() <= count);
        QVERIFY(inOrder(list));
        QVERIFY(list.unreadable >= 0);
    }
}

void TestLinuxMemoryHoldersLive::thisMachinesProcesses() {
    // A root whose /proc is the machine's and that has no cgroup tree: the processes' way.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QFile::link(QStringLiteral("/proc"), root.filePath(QStringLiteral("proc"))));
    LinuxMemoryHolders holders(QFile::encodeName(root.path()).toStdString());

    const HolderList list = holders.largest(100000);

    QVERIFY(inOrder(list));
    // This test's own program is among them, by the name of its executable.
    const std::string self =
        QCoreApplication::applicationFilePath().section(QLatin1Char('/'), -1).toStdString();
    const auto own = std::find_if(list.largest.begin(), list.largest.end(),
                                  [&](const auto& holder) { return holder.name == self; });
    QVERIFY2(own != list.largest.end(), self.c_str());
    QVERIFY(own->bytes > 0);
}

int main(int argc, char** argv) {
    if (!QFileInfo::exists(QStringLiteral("/proc/self/status"))) {
        std::fprintf(stderr, "skipped: no /proc file system here\n");
        return 77;
    }
    QCoreApplication app(argc, argv);
    TestLinuxMemoryHoldersLive test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LinuxMemoryHoldersLive.moc"
