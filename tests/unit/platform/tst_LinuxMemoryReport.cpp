/*
 * Tests which files LinuxMemoryReport opens at each read(), and how it follows proc/self/cgroup
 * from one read to the next, over fixture trees that are read in place or copied to a temporary
 * folder. OpenWatch uses inotify to list the files opened in one cgroup folder between two calls,
 * so each sample can be checked against an exact set. Further cases read proc/pressure/memory,
 * where a missing, garbled or unreadable file gives no value, and take three samples from the real
 * /proc and /sys.
 */
#include "LinuxMemoryReport.h"

#include "TestSupport.h"

#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

using tavlin::LinuxMemoryReport;
using tavlin::MemoryStatus;

// Lets std::optional<double> serve as a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 GiB = 1024 * MiB;

using tavlin::test::copyTree;

QString tree(const QString& name) {
    return tavlin::test::fixturesDir() + "/platform/" + name;
}

// The report takes its proc and sys folders separately, and both sit under the given root.
LinuxMemoryReport reportOn(const QString& root) {
    return LinuxMemoryReport((root + "/proc").toStdString(), (root + "/sys").toStdString());
}

/// The names of the files opened in one folder while it is watched.
class OpenWatch {
public:
    // With IN_NONBLOCK, a read on an empty queue returns at once instead of waiting, which ends
    // the loop in opened(). If inotify_init1 fails, m_fd is -1, the watch call fails too, and
    // valid() is false.
    explicit OpenWatch(const QString& folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN)) {}
    ~OpenWatch() { ::close(m_fd); }
    bool valid() const { return m_fd >= 0 && m_watch >= 0; }
    /// The files opened since the last call, sorted, each once.
    QStringList opened() {
        QStringList names;
        // Aligned so that the cast to inotify_event at offset 0 is valid.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            // A result of 0 or -1 (EAGAIN once the queue is empty) ends the draining.
            if (got <= 0)
                break;
            // One read can return several events, each a fixed header followed by len bytes of
            // NUL-padded name.
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // A len of 0 marks an event on the watched folder itself, which has no file name,
                // so such events are skipped.
                if (event->len > 0 && !names.contains(QString::fromUtf8(event->name)))
                    names.append(QString::fromUtf8(event->name));
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        // Sorted, so the expected lists in the data must be given in sorted order.
        names.sort();
        return names;
    }

private:
    int m_fd;
    int m_watch;
};

} // namespace

/// The memory report's reading: what it reads at each sample, and how it follows the process
/// from one group to another. The figures themselves: tst_MemoryStatusComposer and
/// tst_LinuxMemoryServices.
class TestLinuxMemoryReport : public QObject {
    Q_OBJECT

private slots:
    void readsOnlyTheLimitOfGroupsThatDoNotBind_data();
    void readsOnlyTheLimitOfGroupsThatDoNotBind();
    void followsTheProcessToAnotherGroup();
    void memoryPressure_data();
    void memoryPressure();
    void realSystemReport();
};

// A limit of 'max', one just above the machine's memory, and v1's no-limit figure all count as not
// binding, so only the limit file is opened. A binding limit makes the report read all five files.
void TestLinuxMemoryReport::readsOnlyTheLimitOfGroupsThatDoNotBind_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("opened");

    QTest::newRow("v2 no limit") << "cgroup-v2-max"
                                 << "sys/fs/cgroup/app.scope" << QStringList{"memory.max"};
    QTest::newRow("v2 limit a page above the machine's memory")
        << "cgroup-v2-above-machine"
        << "sys/fs/cgroup/app.scope" << QStringList{"memory.max"};
    QTest::newRow("v1 no limit (9223372036854771712)")
        << "cgroup-v1-unlimited"
        << "sys/fs/cgroup/memory/docker/4f2a" << QStringList{"memory.limit_in_bytes"};
    QTest::newRow("v2 limit that binds")
        << "cgroup-v2-limited"
        << "sys/fs/cgroup/tavlin.slice/app.scope"
        << QStringList{"memory.current", "memory.max", "memory.stat", "memory.swap.current",
                       "memory.swap.max"};
    QTest::newRow("v1 limit that binds")
        << "cgroup-v1-limited"
        << "sys/fs/cgroup/memory/docker/4f2a"
        << QStringList{"memory.limit_in_bytes", "memory.memsw.limit_in_bytes",
                       "memory.memsw.usage_in_bytes", "memory.stat", "memory.usage_in_bytes"};
}

void TestLinuxMemoryReport::readsOnlyTheLimitOfGroupsThatDoNotBind() {
    QFETCH(QString, tree);
    QFETCH(QString, group);
    QFETCH(QStringList, opened);
    LinuxMemoryReport report = reportOn(::tree(tree));
    // The watch starts after the report is built, so only the files opened during read() are seen.
    OpenWatch watch(::tree(tree) + "/" + group);
    QVERIFY(watch.valid());

    // Each of two samples must open exactly this set, so what the first read found does not change
    // what the second one reads.
    for (int sample = 0; sample < 2; ++sample) {
        report.read();
        QCOMPARE(watch.opened(), opened);
    }
}

void TestLinuxMemoryReport::followsTheProcessToAnotherGroup() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyTree(::tree("cgroup-v2-limited"), dir.path()));
    // A second group beside the first: 1 GiB limit, 512 MiB held, no swap account.
    const QString other = dir.filePath("sys/fs/cgroup/tavlin.slice/other.scope/");
    QVERIFY(tavlin::test::writeFile(other + "memory.max", "1073741824\n"));
    QVERIFY(tavlin::test::writeFile(other + "memory.current", "536870912\n"));
    QVERIFY(tavlin::test::writeFile(other + "memory.stat", "anon 536870912\ninactive_file 0\n"));
    LinuxMemoryReport report = reportOn(dir.path());
    const QString selfCgroup = dir.filePath("proc/self/cgroup");

    // proc/self/cgroup is read again at every read(). The first sample shows the fixture group's 2
    // GiB limit, and each rewrite between reads changes the figures.
    QCOMPARE(report.read().dwTotalPhys, 2 * GiB);
    QVERIFY(tavlin::test::writeFile(selfCgroup, "0::/tavlin.slice/other.scope\n"));
    MemoryStatus status = report.read();
    QCOMPARE(status.dwTotalPhys, 1 * GiB);
    // The 1 GiB limit minus 512 MiB held (anon 512 MiB, no inactive file pages) leaves 512 MiB.
    QCOMPARE(status.dwAvailPhys, 512 * MiB);
    QVERIFY(tavlin::test::writeFile(selfCgroup, "0::/\n"));
    // The root group '/' has no limit to apply, so the machine's 16 GiB shows.
    QCOMPARE(report.read().dwTotalPhys, 16 * GiB);
    QVERIFY(tavlin::test::writeFile(selfCgroup, "0::/tavlin.slice/app.scope\n"));
    QCOMPARE(report.read().dwTotalPhys, 2 * GiB);
}

// The expected numbers come from the fixture files. A missing file, garbled text or a failed read
// all give no value rather than zero.
void TestLinuxMemoryReport::memoryPressure_data() {
    QTest::addColumn<QString>("file");    // under fixtures/platform/pressure; empty: see `stand-in`
    QTest::addColumn<QString>("standIn"); // "none": no file; "folder": opens, fails to read
    QTest::addColumn<std::optional<double>>("expected");

    QTest::newRow("some and full lines")
        << "both-lines" << QString() << std::optional<double>(3.25);
    QTest::newRow("only the some line") << "some-only" << QString() << std::optional<double>(12.0);
    QTest::newRow("garbled") << "garbage" << QString() << std::optional<double>();
    // Kernels before 4.20, or without pressure stall information.
    QTest::newRow("no file") << QString() << "none" << std::optional<double>();
    // Where the kernel turned the accounting off, the file opens and its read fails
    // (EOPNOTSUPP); a folder in its place fails its read the same way (EISDIR).
    QTest::newRow("read error") << QString() << "folder" << std::optional<double>();
}

void TestLinuxMemoryReport::memoryPressure() {
    QFETCH(QString, file);
    QFETCH(QString, standIn);
    QFETCH(std::optional<double>, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyTree(::tree("machine"), dir.path()));
    const QString pressure = dir.filePath("proc/pressure/memory");
    // The 'none' case writes nothing, so the machine fixture must not hold a pressure file of its
    // own.
    if (!file.isEmpty())
        QVERIFY(
            tavlin::test::writeFile(pressure, tavlin::test::readFile(::tree("pressure/") + file)));
    else if (standIn == "folder")
        QVERIFY(QDir(dir.path()).mkpath("proc/pressure/memory"));
    LinuxMemoryReport report = reportOn(dir.path());

    // Two samples, so the result must hold on a repeated read as well as on the first.
    for (int sample = 0; sample < 2; ++sample) {
        const MemoryStatus status = report.read();
        QCOMPARE(status.memoryPressure, expected);
        // The other figures do not depend on it.
        QCOMPARE(status.dwTotalPhys, 16 * GiB);
        QCOMPARE(status.dwAvailPhys, 5 * GiB);
    }
}

void TestLinuxMemoryReport::realSystemReport() {
    // The real /proc and /sys, sample after sample from the files kept open.
    LinuxMemoryReport report;
    for (int sample = 0; sample < 3; ++sample) {
        const MemoryStatus status = report.read();
        QVERIFY(status.dwTotalPhys > 0);
        QVERIFY(status.dwAvailPhys > 0 && status.dwAvailPhys <= status.dwTotalPhys);
        QVERIFY(status.dwMemoryLoad >= 0 && status.dwMemoryLoad <= 100);
        QVERIFY(status.dwAvailVirtual > 0 && status.dwAvailVirtual < status.dwTotalVirtual);
        // A pressure value is required only where the real file opens. Elsewhere it may be absent.
        if (QFile(QStringLiteral("/proc/pressure/memory")).open(QIODevice::ReadOnly))
            QVERIFY(status.memoryPressure && *status.memoryPressure >= 0 &&
                    *status.memoryPressure <= 100);
    }
}

// Runs without a GUI, since a QCoreApplication is enough for these tests.
QTEST_GUILESS_MAIN(TestLinuxMemoryReport)
#include "tst_LinuxMemoryReport.moc"
