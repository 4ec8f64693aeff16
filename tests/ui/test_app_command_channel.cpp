#include "AppChannel.h"
#include "CommandChannel.h"
#include "CommandServer.h"
#include "FakePlatform.h"
#include "RecordingPorts.h"
#include "RunHarness.h"
#include "TavlinApp.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace tavlin;
using namespace tavlin::test;

namespace {

/// The whole program over fake memory of 1 GiB with 100 MB available, in a data folder of the
/// numbered language, with a runtime folder of its own for its channel; all put back after.
struct ProgramOnTheChannel {
    QTemporaryDir runtime;
    QTemporaryDir dir;
    QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    QString previous = QDir::currentPath();
    FakeMemoryServices fake;
    QStringList journal;
    JournalingMemory* journaling = nullptr;
    RecordingMessages messages;
    RecordingProcess process;
    std::unique_ptr<TavlinApp> app;

    ProgramOnTheChannel() {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        writeFile(dir.filePath(QStringLiteral("LANGUAGE.DRV")),
                  readFile(sourceDir() +
                           QStringLiteral("/tests/fixtures/numbered-language/LANGUAGE.DRV")));
        QDir::setCurrent(dir.path());
        fake.setBacked(false);
        MemoryStatus status;
        status.dwMemoryLoad = 57;
        status.dwTotalPhys = 1024 * MB;
        status.dwAvailPhys = 100 * MB;
        fake.setStatus(status);
        auto memory = std::make_unique<JournalingMemory>(fake, journal);
        journaling = memory.get();
        app = std::make_unique<TavlinApp>(
            Platform{std::move(memory), std::make_unique<FakeInstanceLock>(),
                     std::make_unique<FakeOsInfo>(), nullptr, nullptr, nullptr},
            messages, process);
        app->startup().ensureMainLoaded();
    }
    ~ProgramOnTheChannel() {
        app.reset();
        qputenv("XDG_RUNTIME_DIR", runtimeBefore);
        QDir::setCurrent(previous);
    }
    bool ready() const { return runtime.isValid() && dir.isValid(); }
};

} // namespace

/// `tavlin --free` handed to the whole program over the channel, as main() serves it.
class TestAppCommandChannel : public QObject {
    Q_OBJECT
private slots:
    void aRequestDuringARunIsAnsweredAfterIt() {
        // The command asks while the window's run writes its block: its request waits for that
        // run, then makes its own, and the command hears the end of it. Neither turned away nor
        // left waiting.
        ProgramOnTheChannel program;
        QVERIFY(program.ready());
        TavlinApp& app = *program.app;
        FakeMemoryServices& fake = program.fake;
        QStringList& journal = program.journal;
        JournalingMemory& journaling = *program.journaling;

        // The program's own handler, watched: whether a run was in progress when the request
        // came.
        std::atomic<bool> taken{false};
        bool runningWhenTaken = false;
        const CommandServer::Handler runs = AppChannel::runs(app);
        CommandServer server(
            [&](const CommandRun::FreeRequest& request, CommandServer::Done done) {
                runningWhenTaken = app.engine().running();
                taken = true;
                runs(request, std::move(done));
            },
            AppChannel::working(app));
        server.setKeepAliveInterval(200);
        QVERIFY(server.listen());

        // The command asks when the run begins; the run's work goes on only once the program
        // has taken the request (at most 10 s).
        std::optional<CommandResult> result;
        std::atomic<bool> answered{false};
        std::thread command;
        const auto joinCommand = qScopeGuard([&] {
            if (command.joinable())
                command.join();
        });
        connect(&app.engine(), &OptimizeEngine::phaseChanged, this,
                [&](OptimizeEngine::Phase phase) {
                    if (phase != OptimizeEngine::Phase::Freeing || command.joinable())
                        return;
                    command = std::thread([&] {
                        result = CommandChannel::askRunning({50}, 3000);
                        answered = true;
                    });
                });
        journaling.onCall = [&](const QString& call) {
            if (call != QLatin1String("Commit"))
                return;
            for (int i = 0; i < 1000 && !taken.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        app.state().setTxtMB(QStringLiteral("200"));
        app.requests().cbFree_Click();
        QTRY_VERIFY_WITH_TIMEOUT(answered.load(), 30000);

        QVERIFY(runningWhenTaken);
        QVERIFY(result);
        QCOMPARE(result->error, QString());
        QCOMPARE(result->exitStatus, CommandRun::Completed);
        QVERIFY2(!result->lines.filter(QRegularExpression(QStringLiteral("^L62 "))).isEmpty(),
                 qPrintable(result->lines.join(QLatin1Char('|'))));
        // Two runs, one after the other: the window's 200 MB, then the command's 100 + 50 MB.
        QCOMPARE(journal.count(QStringLiteral("Reserve")), 2);
        QVERIFY(journal.lastIndexOf(QStringLiteral("Reserve")) >
                journal.indexOf(QStringLiteral("Release")));
        QCOMPARE(fake.memoryCalls().back().what, std::string("release"));
        QCOMPARE(fake.memoryCalls().back().size, 150 * MB);
    }

    void aRunsCostFollowsItsMinute() {
        // `tavlin --free 50 --cost`: the answer ends only once the minute after the run has
        // been measured, with the cost's line last; the program keeps the command company
        // meanwhile, so that it does not give up.
        ProgramOnTheChannel program;
        QVERIFY(program.ready());
        TavlinApp& app = *program.app;
        FakeMemoryServices& fake = program.fake;
        fake.setReadBacks(ReadBacks{});
        // A minute longer than the command's patience for silence.
        constexpr int SilenceMs = 1000;
        app.runCost().setMeasureMs(3 * SilenceMs);
        connect(&app.engine(), &OptimizeEngine::runEnded, this, [&fake] {
            fake.setReadBacks(ReadBacks{100 * MB, 40 * MB});
        });
        CommandServer server(AppChannel::runs(app), AppChannel::working(app));
        server.setKeepAliveInterval(200);
        QVERIFY(server.listen());

        std::optional<CommandResult> result;
        std::atomic<bool> answered{false};
        std::thread command([&] {
            result = CommandChannel::askRunning({50, true}, SilenceMs);
            answered = true;
        });
        const auto joinCommand = qScopeGuard([&] { command.join(); });
        QTRY_VERIFY_WITH_TIMEOUT(answered.load(), 30000);

        QVERIFY(result);
        QCOMPARE(result->error, QString());
        QCOMPARE(result->exitStatus, CommandRun::Completed);
        QVERIFY(result->lines.size() > 1);
        QCOMPARE(result->lines.last(), QStringLiteral("L213 140"));
    }
};

QTEST_MAIN(TestAppCommandChannel)
#include "test_app_command_channel.moc"
