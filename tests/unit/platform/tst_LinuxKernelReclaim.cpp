#include "LinuxKernelReclaim.h"
#include "LinuxMemoryServices.h"

#include "TestSupport.h"

#include <QtTest>

#include <cerrno>

using tavlin::LinuxKernelReclaim;
using tavlin::LinuxMemoryServices;
using tavlin::ReclaimGroup;

Q_DECLARE_METATYPE(std::optional<std::int64_t>)

namespace {

constexpr qint64 MiB = 1024 * 1024;
const QString kManager = QStringLiteral("/user.slice/user-1000.slice/user@1000.service");

using tavlin::test::copyTree;

QString tree(const QString& name) {
    return tavlin::test::fixturesDir() + "/platform/" + name;
}

std::string encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

/// The reclaim of the user's manager in a copy of the desktop tree at `root`.
LinuxKernelReclaim managerIn(const QString& root) {
    return LinuxKernelReclaim(
        ReclaimGroup{encoded(kManager), encoded(root + "/sys/fs/cgroup" + kManager)},
        encoded(root + "/proc"));
}

/// TAVLIN_RECLAIM_CGROUP set for a scope, and as it was after.
class NamedGroup {
public:
    explicit NamedGroup(const QByteArray& value)
        : m_old(qgetenv(kName)), m_had(qEnvironmentVariableIsSet(kName)) {
        if (value.isNull())
            qunsetenv(kName);
        else
            qputenv(kName, value);
    }
    ~NamedGroup() {
        if (m_had)
            qputenv(kName, m_old);
        else
            qunsetenv(kName);
    }

private:
    static constexpr const char* kName = "TAVLIN_RECLAIM_CGROUP";
    QByteArray m_old;
    bool m_had;
};

} // namespace

/// The kernel's reclaim over a copy of a desktop's tree: the figures it reads, and the chunks it
/// writes to an ordinary file that stands for memory.reclaim. The kernel's own answers: the
/// guest test under tests/e2e/guest.
class TestLinuxKernelReclaim : public QObject {
    Q_OBJECT

private slots:
    void reclaimableBytes_data();
    void reclaimableBytes();
    void chunksWrittenToTheGroup();
    void groupThatCannotBeWritten();
    void servicesOfferTheNamedGroup_data();
    void servicesOfferTheNamedGroup();
};

void TestLinuxKernelReclaim::reclaimableBytes_data() {
    QTest::addColumn<QString>("file"); // in the manager's folder, or "meminfo"; empty: as it is
    QTest::addColumn<QByteArray>("content"); // null: the file removed
    QTest::addColumn<std::optional<std::int64_t>>("expected");
    using Bytes = std::optional<std::int64_t>;

    // 1280 MiB of file cache besides 256 MiB shared memory; 1024 MiB anon; 64 MiB locked. The
    // machine has 3 GiB of swap free and the group no swap limit.
    QTest::newRow("swap for all") << QString() << QByteArray() << Bytes((1280 + 1280 - 64) * MiB);
    // 1 GiB swap limit, 512 MiB of it used.
    QTest::newRow("the group's swap limit")
        << "memory.swap.max" << QByteArray("1073741824\n") << Bytes((1280 + 512 - 64) * MiB);
    QTest::newRow("no swap account: the machine's swap")
        << "memory.swap.max" << QByteArray() << Bytes((1280 + 1280 - 64) * MiB);
    QTest::newRow("no free swap on the machine")
        << "meminfo"
        << QByteArray("MemTotal: 16777216 kB\nMemAvailable: 5242880 kB\nSwapTotal: 4194304 kB\n"
                      "SwapFree: 0 kB\n")
        << Bytes((1280 - 64) * MiB);
    QTest::newRow("no usage: no bound by it")
        << "memory.current" << QByteArray() << Bytes((1280 + 1280 - 64) * MiB);
    QTest::newRow("usage below the rest")
        << "memory.current" << QByteArray("1073741824\n") << Bytes(1024 * MiB);
    QTest::newRow("no memory.stat") << "memory.stat" << QByteArray() << Bytes();
    QTest::newRow("unreadable meminfo") << "meminfo" << QByteArray("garbage\n") << Bytes();
}

void TestLinuxKernelReclaim::reclaimableBytes() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(std::optional<std::int64_t>, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyTree(::tree("reclaim-user-session"), dir.path()));
    if (!file.isEmpty()) {
        const QString path = file == "meminfo"
                                 ? dir.filePath("proc/meminfo")
                                 : dir.path() + "/sys/fs/cgroup" + kManager + "/" + file;
        QVERIFY(QFile::remove(path));
        if (!content.isNull())
            QVERIFY(tavlin::test::writeFile(path, content));
    }
    LinuxKernelReclaim reclaim = managerIn(dir.path());

    QCOMPARE(reclaim.reclaimableBytes(), expected);
    QCOMPARE(QString::fromStdString(reclaim.group()), kManager);
}

void TestLinuxKernelReclaim::chunksWrittenToTheGroup() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyTree(::tree("reclaim-user-session"), dir.path()));
    LinuxKernelReclaim reclaim = managerIn(dir.path());

    // 40 MiB in chunks of 16 MiB; each chunk is one write of its decimal byte count.
    QCOMPARE(reclaim.chunkBytes(40 * MiB), 16 * MiB);
    const QString file = dir.path() + "/sys/fs/cgroup" + kManager + "/memory.reclaim";
    for (const qint64 chunk : {16 * MiB, 8 * MiB}) {
        QCOMPARE(reclaim.reclaimChunk(chunk), 0);
        QCOMPARE(tavlin::test::readFile(file), QByteArray::number(chunk));
        QVERIFY(QFile::resize(file, 0));
    }
}

void TestLinuxKernelReclaim::groupThatCannotBeWritten() {
    // The group went away between the choice and the run.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyTree(::tree("reclaim-user-session"), dir.path()));
    QVERIFY(QFile::remove(dir.path() + "/sys/fs/cgroup" + kManager + "/memory.reclaim"));
    LinuxKernelReclaim reclaim = managerIn(dir.path());

    QCOMPARE(reclaim.reclaimChunk(40 * MiB), ENOENT);
}

void TestLinuxKernelReclaim::servicesOfferTheNamedGroup_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QByteArray>("named"); // null: not set
    QTest::addColumn<QString>("expected"); // empty: no reclaim offered

    QTest::newRow("named group") << "reclaim-user-session" << kManager.toUtf8() << kManager;
    QTest::newRow("named group that does not exist")
        << "reclaim-user-session" << QByteArray("/nosuch.slice") << QString();
    // Version 1: the unified hierarchy holds no memory controller, and no memory.reclaim.
    QTest::newRow("version 1 tree") << "cgroup-v1-limited" << QByteArray() << QString();
    QTest::newRow("version 1 tree, a group named")
        << "cgroup-v1-limited" << QByteArray("/docker/4f2a") << QString();
}

void TestLinuxKernelReclaim::servicesOfferTheNamedGroup() {
    QFETCH(QString, tree);
    QFETCH(QByteArray, named);
    QFETCH(QString, expected);
    const NamedGroup scope(named);
    LinuxMemoryServices services(encoded(::tree(tree) + "/proc"), encoded(::tree(tree) + "/sys"));

    const auto reclaim = services.kernelReclaim();

    QCOMPARE(bool(reclaim), !expected.isEmpty());
    if (reclaim)
        QCOMPARE(QString::fromStdString(reclaim->group()), expected);
}

QTEST_GUILESS_MAIN(TestLinuxKernelReclaim)
#include "tst_LinuxKernelReclaim.moc"
