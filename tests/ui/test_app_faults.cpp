#include "DetailsPanel.h"
#include "FakePlatform.h"
#include "LinuxMemoryServices.h"
#include "RecordingPorts.h"
#include "RunHarness.h"
#include "TavlinApp.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

using namespace tavlin;
using namespace tavlin::test;

namespace {

const QString kBlank = QStringLiteral("   ");

/// The whole program over the given memory services, with its main window loaded as at
/// start-up in a throwaway start-up folder that holds a language file of "L<n>" lines.
/// Message boxes and the end of the process are recorded.
struct Program {
    QTemporaryDir dir;
    QString previousDir = QDir::currentPath();
    RecordingMessages messages;
    RecordingProcess process;
    std::unique_ptr<TavlinApp> app;
    qsizetype headerSize = 0;

    explicit Program(std::unique_ptr<MemoryServices> memory) {
        writeFile(dir.filePath(QStringLiteral("LANGUAGE.DRV")),
                  readFile(sourceDir() +
                           QStringLiteral("/tests/fixtures/numbered-language/LANGUAGE.DRV")));
        QDir::setCurrent(dir.path());
        Platform platform{std::move(memory),
                          std::make_unique<FakeInstanceLock>(),
                          std::make_unique<FakeOsInfo>(),
                          nullptr,
                          nullptr,
                          nullptr};
        app = std::make_unique<TavlinApp>(std::move(platform), messages, process);
        app->startup().ensureMainLoaded();
        // As the start-up does once the options are read: at the emergency level a run is
        // asked for at once, and its entries follow the header. The tests look at what comes
        // after the start-up.
        app->watcher().startAutomaticRuns();
        finishRun(app->engine());
        headerSize = app->log().entries().size();
    }
    ~Program() {
        app.reset();
        QDir::setCurrent(previousDir);
    }

    /// What the sampling timer does on each tick.
    /// One sample, and the run it may start, to its end.
    void tick() {
        app->sampler().RefreshMemStat();
        finishRun(app->engine());
    }
    /// The log after the start-up's entries, with the times of the run-started entries left out.
    QStringList entriesAfterHeader() const {
        QStringList entries = app->log().entries().mid(headerSize);
        for (QString& entry : entries) {
            if (entry.startsWith(QLatin1String("L62 ")))
                entry = QStringLiteral("L62");
        }
        return entries;
    }
    /// The entries of a run of the block's way refused with line 94, as entriesAfterHeader
    /// shows them.
    static QStringList refusedRun(const QString& load, const QString& available) {
        return {kBlank,
                QStringLiteral("L62"),
                QStringLiteral("L60 %1 %").arg(load),
                QStringLiteral("L30 ") + available,
                QStringLiteral("L206"),
                QStringLiteral("L94")};
    }
    /// Sampling goes on: the timer runs, and so does the graph's.
    bool stillSampling() const {
        return app->sampler().Timer1().isActive() && app->graph().Timer_Graph().isActive() &&
               !app->engine().running();
    }
};

/// The memory calls of a journal, without the samples.
QStringList memoryCalls(const QStringList& journal) {
    QStringList calls = journal;
    calls.removeAll(QStringLiteral("Sample"));
    return calls;
}

MemoryStatus statusWithLoad(int load) {
    MemoryStatus status;
    status.dwMemoryLoad = load;
    status.dwTotalPhys = 1024 * MB;
    status.dwAvailPhys = 100 * MB;
    status.dwTotalPageFile = 2048 * MB;
    status.dwAvailPageFile = 1124 * MB;
    status.dwTotalVirtual = 140737488289792;
    status.dwAvailVirtual = 140737000000000;
    return status;
}

/// A copy of the fixture tree `name` (a /proc and a /sys) that a test may change.
struct TreeCopy {
    QTemporaryDir dir;
    explicit TreeCopy(const QString& name) {
        const QString from = fixturesDir() + QStringLiteral("/platform/") + name;
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            writeFile(dir.path() + source.mid(from.size()), readFile(source));
        }
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }
    std::unique_ptr<LinuxMemoryServices> services() const {
        return std::make_unique<LinuxMemoryServices>(path(QStringLiteral("proc")).toStdString(),
                                                     path(QStringLiteral("sys")).toStdString());
    }
    /// Replaces the value of `key` in proc/meminfo, in kB.
    bool setMeminfo(const QByteArray& key, qint64 kib) {
        QList<QByteArray> lines = readFile(path(QStringLiteral("proc/meminfo"))).split('\n');
        for (QByteArray& line : lines) {
            if (line.startsWith(key + ':'))
                line = key + ": " + QByteArray::number(kib) + " kB";
        }
        return writeFile(path(QStringLiteral("proc/meminfo")), lines.join('\n'));
    }
};

} // namespace

/// The program when its memory services fail: runs that cannot have their block are refused
/// with line 94, sampling goes on, and nothing else is said, neither in a message box nor in
/// the log.
class TestAppFaults : public QObject {
    Q_OBJECT
private slots:
    void fakeRunsRefusedWhileSamplingGoesOn_data() {
        QTest::addColumn<bool>("failCommit");
        QTest::newRow("reservation fails") << false;
        QTest::newRow("commit fails") << true;
    }
    void fakeRunsRefusedWhileSamplingGoesOn() {
        // 25 % free and automatic optimisation on, as the program starts: every sample asks
        // for an emergency run, and every run is refused.
        QFETCH(bool, failCommit);
        auto memory = std::make_unique<FakeMemoryServices>();
        FakeMemoryServices& fake = *memory;
        fake.setBacked(false);
        fake.setFailReserve(!failCommit);
        fake.setFailCommit(failCommit);
        fake.setStatus(statusWithLoad(75));
        Program p(std::move(memory));
        const std::size_t callsAtLoad = fake.memoryCalls().size();
        // The samples lie 15 minutes apart, so that the wait after each refused emergency run
        // has ended when the next sample comes.
        const qint64 start = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
        qint64 now = start;
        p.app->watcher().setClock([&now] { return now; });

        // Each refusal makes the next automatic run wait twice as long as the one before: the
        // run at start-up was the first.
        QStringList expected;
        std::int64_t wait = LevelWatcher::FirstWaitMs;
        for (int load : {76, 77, 78}) {
            now += LevelWatcher::LongestWaitMs;
            fake.setStatus(statusWithLoad(load));
            p.tick();
            QCOMPARE(DetailsPanel::rowText(p.app->sampler(), 0), QString::number(load));
            wait *= 2;
            expected << Program::refusedRun(QString::number(load), "104,857,600 Bytes")
                     << QStringLiteral("L209 %1").arg(wait / 1000);
        }

        QCOMPARE(p.entriesAfterHeader(), expected);
        QVERIFY(p.messages.boxes.empty());
        QVERIFY(p.stillSampling());
        // Each refused commit gave its reservation back.
        QVERIFY(fake.liveBlocks().empty());
        QCOMPARE(fake.memoryCalls().size() - callsAtLoad, failCommit ? 9u : 3u);
        QCOMPARE(fake.memoryCalls().back().what,
                 failCommit ? std::string("release") : std::string("reserve"));
    }

    void linuxReservationBeyondTheAddressSpace() {
        // 200 TiB: more than the user address space of any 64-bit process.
        TreeCopy tree(QStringLiteral("machine"));
        const auto system = tree.services();
        QStringList journal;
        Program p(std::make_unique<JournalingMemory>(*system, journal));
        journal.clear();
        p.app->state().setTxtMB(QStringLiteral("209715200"));
        p.app->requests().cbFree_Click();
        finishRun(p.app->engine());
        QCOMPARE(memoryCalls(journal), QStringList{"Reserve"});

        QVERIFY(tree.setMeminfo("MemAvailable", 6291456));
        p.tick();
        QCOMPARE(DetailsPanel::rowText(p.app->sampler(), 2), QStringLiteral("6,442,450,944 Bytes"));

        QCOMPARE(p.entriesAfterHeader(), Program::refusedRun("69", "5,368,709,120 Bytes"));
        QVERIFY(p.messages.boxes.empty());
        QVERIFY(p.stillSampling());
    }

    void linuxCommitBeyondWhatCanBeBacked() {
        // 288 MiB available on a 2 GiB machine: the emergency level is reached on every
        // sample, and no emergency block (available + 256 MB) fits the commit check.
        TreeCopy tree(QStringLiteral("commit-reserve-floor"));
        const auto system = tree.services();
        QStringList journal;
        Program p(std::make_unique<JournalingMemory>(*system, journal));
        journal.clear();

        // Rows 2 and 4 change, and each change runs the level watcher: the first asks and its
        // run is refused; the second finds the requests waiting. The sample comes when the
        // wait after the refusal at start-up has ended.
        qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count() +
                     LevelWatcher::FirstWaitMs;
        p.app->watcher().setClock([&now] { return now; });
        QVERIFY(tree.setMeminfo("MemAvailable", 286720));
        p.tick();
        QCOMPARE(DetailsPanel::rowText(p.app->sampler(), 2), QStringLiteral("293,601,280 Bytes"));

        QCOMPARE(memoryCalls(journal), QStringList({"Reserve", "Commit", "Release"}));
        QCOMPARE(p.entriesAfterHeader(), Program::refusedRun("86", "293,601,280 Bytes")
                                             << QStringLiteral("L209 60"));
        QVERIFY(p.messages.boxes.empty());
        QVERIFY(p.stillSampling());
    }

    void linuxMeminfoUnreadable_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("no meminfo in the proc root") << false;
        QTest::newRow("a folder in its place") << true;
    }
    void linuxMeminfoUnreadable() {
        QFETCH(bool, folder);
        TreeCopy tree(QStringLiteral("machine"));
        QVERIFY(QFile::remove(tree.path(QStringLiteral("proc/meminfo"))));
        if (folder)
            QVERIFY(QDir().mkpath(tree.path(QStringLiteral("proc/meminfo"))));
        const auto system = tree.services();
        QStringList journal;
        Program p(std::make_unique<JournalingMemory>(*system, journal));
        journal.clear();

        for (int i = 0; i < 3; ++i)
            p.tick();

        // Each tick sampled; a report without figures leaves the rows as they were.
        QCOMPARE(journal, QStringList({"Sample", "Sample", "Sample"}));
        QCOMPARE(DetailsPanel::rowText(p.app->sampler(), 0), QStringLiteral("Label1"));
        QCOMPARE(DetailsPanel::rowText(p.app->sampler(), 1), QStringLiteral("Label1"));
        QVERIFY(p.entriesAfterHeader().isEmpty());
        QVERIFY(p.messages.boxes.empty());
        QVERIFY(p.stillSampling());
    }

    void linuxMeminfoVanishesWhileRunning() {
        // The figures become unreadable after good samples: the rows keep the last ones, the
        // levels stay where they were, and the log says nothing.
        TreeCopy tree(QStringLiteral("machine"));
        const auto system = tree.services();
        QStringList journal;
        Program p(std::make_unique<JournalingMemory>(*system, journal));
        const QString load = DetailsPanel::rowText(p.app->sampler(), 0);
        const QString available = DetailsPanel::rowText(p.app->sampler(), 2);
        const int level = p.app->state().LevelFlag;
        QVERIFY(QFile::remove(tree.path(QStringLiteral("proc/meminfo"))));

        for (int i = 0; i < 3; ++i)
            p.tick();

        QCOMPARE(DetailsPanel::rowText(p.app->sampler(), 0), load);
        QCOMPARE(DetailsPanel::rowText(p.app->sampler(), 2), available);
        QCOMPARE(p.app->state().LevelFlag, level);
        QVERIFY(p.entriesAfterHeader().isEmpty());
        QVERIFY(p.messages.boxes.empty());
        QVERIFY(p.stillSampling());
    }

    void linuxCgroupFileVanishesBetweenSamples_data() {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("groupTotal");
        QTest::newRow("v2 memory.max") << "cgroup-v2-limited"
                                       << "sys/fs/cgroup/tavlin.slice/app.scope/memory.max"
                                       << "2,147,483,648 Bytes";
        QTest::newRow("v2 memory.stat") << "cgroup-v2-limited"
                                        << "sys/fs/cgroup/tavlin.slice/app.scope/memory.stat"
                                        << "2,147,483,648 Bytes";
        QTest::newRow("v1 memory.usage_in_bytes")
            << "cgroup-v1-limited"
            << "sys/fs/cgroup/memory/docker/4f2a/memory.usage_in_bytes"
            << "1,073,741,824 Bytes";
        QTest::newRow("/proc/self/cgroup") << "cgroup-v2-limited"
                                           << "proc/self/cgroup"
                                           << "2,147,483,648 Bytes";
    }
    void linuxCgroupFileVanishesBetweenSamples() {
        QFETCH(QString, tree);
        QFETCH(QString, file);
        QFETCH(QString, groupTotal);
        TreeCopy copy(tree);
        const auto system = copy.services();
        QStringList journal;
        Program p(std::make_unique<JournalingMemory>(*system, journal));
        journal.clear();
        QCOMPARE(DetailsPanel::rowText(p.app->sampler(), 1), groupTotal);

        // Gone: the machine's figures; back: the group's again.
        const QByteArray bytes = readFile(copy.path(file));
        QVERIFY(QFile::remove(copy.path(file)));
        p.tick();
        QCOMPARE(DetailsPanel::rowText(p.app->sampler(), 1),
                 QStringLiteral("17,179,869,184 Bytes"));
        QVERIFY(writeFile(copy.path(file), bytes));
        p.tick();
        QCOMPARE(DetailsPanel::rowText(p.app->sampler(), 1), groupTotal);

        QCOMPARE(journal, QStringList({"Sample", "Sample"}));
        QVERIFY(p.entriesAfterHeader().isEmpty());
        QVERIFY(p.messages.boxes.empty());
        QVERIFY(p.stillSampling());
    }
};

QTEST_MAIN(TestAppFaults)
#include "test_app_faults.moc"
