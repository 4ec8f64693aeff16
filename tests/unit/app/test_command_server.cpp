#include "ActivityLog.h"
#include "AppChannel.h"
#include "CommandChannel.h"
#include "CommandProtocol.h"
#include "CommandServer.h"
#include "LinuxInstanceLock.h"
#include "WorkThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tavlin;
using namespace std::chrono_literals;

namespace {

sockaddr_un addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof(address.sun_path) - 1);
    return address;
}

/// What a command of its own, over a plain socket, heard: the bytes until the program closed
/// the connection, and whether it did within 10 s.
struct Heard {
    std::string bytes;
    bool closed = false;
};

/// Sends `request` and reads to the end, unless `leaveAfter` is set: then it goes away that long
/// into the run, as a command that is interrupted does.
Heard talk(const QString& path, const std::string& request,
           std::chrono::milliseconds leaveAfter = 0ms) {
    Heard heard;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (fd < 0 ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        heard.bytes = "no connection";
    } else {
        // The program may close the connection in the middle of a request it refuses.
        (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        if (leaveAfter > 0ms) {
            std::this_thread::sleep_for(leaveAfter);
        } else {
            pollfd wait{fd, POLLIN, 0};
            char buffer[256];
            while (::poll(&wait, 1, 10000) == 1) {
                const ssize_t n = ::read(fd, buffer, sizeof(buffer));
                if (n <= 0) {
                    heard.closed = true;
                    break;
                }
                heard.bytes.append(buffer, std::size_t(n));
            }
        }
    }
    if (fd >= 0)
        ::close(fd);
    return heard;
}

/// A program of its own at `path` that takes one call, reads its request and then does what
/// `answer` says with the connection; closes it when the object goes.
class ScriptedProgram {
public:
    ScriptedProgram(const QString& path, std::function<void(int peer)> answer) : m_path(path) {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(path);
        QFile::remove(path);
        m_ready =
            m_listener >= 0 &&
            ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(m_listener, 1) == 0;
        if (m_ready)
            m_thread = std::thread([this, answer] {
                m_peer = ::accept(m_listener, nullptr, nullptr);
                if (m_peer < 0)
                    return;
                char request[64];
                [[maybe_unused]] const ssize_t got = ::read(m_peer, request, sizeof(request));
                answer(m_peer);
            });
    }
    ~ScriptedProgram() {
        // A command still waiting hears the end of the connection.
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_peer >= 0)
            ::shutdown(m_peer, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        if (m_peer >= 0)
            ::close(m_peer);
        ::close(m_listener);
        QFile::remove(m_path);
    }
    bool ready() const { return m_ready; }

private:
    QString m_path;
    int m_listener = -1;
    std::atomic<int> m_peer{-1};
    bool m_ready = false;
    std::thread m_thread;
};

/// askRunning on a thread of its own, so that the test's event loop goes on meanwhile.
struct Asking {
    std::optional<CommandResult> result;
    std::atomic<bool> done{false};
    std::thread thread;
    Asking(std::optional<int> mb, int silenceMs)
        : thread([this, mb, silenceMs] {
              result = CommandChannel::askRunning({mb}, silenceMs);
              done = true;
          }) {}
    ~Asking() { thread.join(); }
};

const auto OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

class TestCommandServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The socket lives in the runtime folder, which must be the user's own and closed.
        QVERIFY(m_runtime.isValid());
        QVERIFY(QFile::setPermissions(m_runtime.path(), OwnerOnly));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void runOutlivesItsCaller_data() {
        QTest::addColumn<int>("leaveAfterMs"); // 0: the caller waits for the answer
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("the caller waits") << 0 << QByteArray("log freed 8\nend 0\n");
        QTest::newRow("the caller goes away during the run") << 150 << QByteArray();
    }
    void runOutlivesItsCaller() {
        // The run's work goes on while the program's event loop does; a caller that went away
        // meanwhile has its socket deleted there, and the run must neither run inside that
        // socket's signal nor answer into it.
        QFETCH(int, leaveAfterMs);
        QFETCH(QByteArray, answer);
        int runs = 0;
        bool answered = false;
        CommandServer server(
            [&](const CommandRun::FreeRequest& request, CommandServer::Done done) {
                ++runs;
                QCOMPARE(request.mb, std::optional<int>(8));
                QVERIFY(!request.cost);
                // Answered from the event loop once the work has ended, as the program's run is.
                auto* work = new WorkThread(&server);
                connect(work, &WorkThread::finished, &server, [&answered, done] {
                    done({QStringLiteral("freed 8")}, 0);
                    answered = true;
                });
                work->start([] { std::this_thread::sleep_for(400ms); }, [] {}, 33);
            },
            [] { return false; });
        QVERIFY(server.listen());

        Heard heard;
        std::thread caller([&] {
            heard = talk(CommandChannel::serverName(), "free 8\n",
                         std::chrono::milliseconds(leaveAfterMs));
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        caller.join();
        // Whatever is left of the caller's connection goes.
        QTest::qWait(50);

        QCOMPARE(runs, 1);
        QCOMPARE(QByteArray::fromStdString(heard.bytes), answer);
    }

    void requestLines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("mb"); // -1: none
        QTest::addColumn<bool>("cost");
        QTest::newRow("the emergency size") << QByteArray("free\n") << true << -1 << false;
        QTest::newRow("a size") << QByteArray("free 256\n") << true << 256 << false;
        QTest::newRow("a size and its cost")
            << QByteArray("free 256 cost\n") << true << 256 << true;
        QTest::newRow("the cost alone") << QByteArray("free cost\n") << true << -1 << true;
        QTest::newRow("blanks around") << QByteArray("  free  8  cost \r\n") << true << 8 << true;
        QTest::newRow("cost first") << QByteArray("free cost 8\n") << false << -1 << false;
        QTest::newRow("a negative size") << QByteArray("free -8\n") << false << -1 << false;
        QTest::newRow("another word") << QByteArray("free 8 more\n") << false << -1 << false;
        QTest::newRow("no request") << QByteArray("status\n") << false << -1 << false;
    }
    void requestLines() {
        QFETCH(QByteArray, line);
        QFETCH(bool, valid);
        QFETCH(int, mb);
        QFETCH(bool, cost);
        const auto request = CommandProtocol::parseRequest(line);
        QCOMPARE(request.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(request->mb, mb < 0 ? std::nullopt : std::optional<int>(mb));
        QCOMPARE(request->cost, cost);
        // What the command writes, the program reads back the same.
        const auto again = CommandProtocol::parseRequest(CommandProtocol::requestLine(*request));
        QVERIFY(again);
        QCOMPARE(again->mb, request->mb);
        QCOMPARE(again->cost, request->cost);
    }

    void requestLineIsCapped_data() {
        // A request is one line of at most 256 bytes with its line end; a longer one, with or
        // without an end, is refused and its connection closed.
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("taken");
        QTest::newRow("256 bytes") << QByteArray("free" + QByteArray(251, ' ') + '\n') << true;
        QTest::newRow("257 bytes") << QByteArray("free" + QByteArray(252, ' ') + '\n') << false;
        QTest::newRow("a line without end") << QByteArray(64 * 1024, 'x') << false;
        QTest::newRow("no request") << QByteArray("status\n") << false;
    }
    void requestLineIsCapped() {
        QFETCH(QByteArray, request);
        QFETCH(bool, taken);
        int runs = 0;
        CommandServer server(
            [&runs](const CommandRun::FreeRequest&, CommandServer::Done done) {
                ++runs;
                done({QStringLiteral("freed")}, 0);
            },
            [] { return false; });
        QVERIFY(server.listen());

        std::atomic<bool> finished{false};
        Heard heard;
        std::thread caller([&] {
            heard = talk(CommandChannel::serverName(), request.toStdString());
            finished = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(finished, 15000);
        caller.join();

        QVERIFY2(heard.closed, "the program kept the connection open");
        QCOMPARE(runs, taken ? 1 : 0);
        QCOMPARE(QByteArray::fromStdString(heard.bytes),
                 taken ? QByteArray("log freed\nend 0\n") : QByteArray());
    }

    void keepAliveCarriesALongRun_data() {
        // The run lasts longer than the command waits in silence: while the program works on
        // it, the keep-alive carries the command to the answer; a program that works on
        // nothing (it lost the request) falls silent, and the command gives up.
        QTest::addColumn<bool>("working");
        QTest::newRow("the program works on the run") << true;
        QTest::newRow("the program works on nothing") << false;
    }
    void keepAliveCarriesALongRun() {
        QFETCH(bool, working);
        bool answered = false;
        CommandServer server(
            [&](const CommandRun::FreeRequest&, CommandServer::Done done) {
                // The run's work holds the GUI thread's timers, as in the program.
                auto* work = new WorkThread(&server);
                connect(work, &WorkThread::finished, &server, [&answered, done] {
                    done({QStringLiteral("freed 8")}, 0);
                    answered = true;
                });
                work->start([] { std::this_thread::sleep_for(2500ms); }, [] {}, 33);
            },
            [working] { return working; });
        server.setKeepAliveInterval(100);
        QVERIFY(server.listen());

        Asking asking(8, 1000);
        QTRY_VERIFY_WITH_TIMEOUT(asking.done && answered, 15000);

        QVERIFY(asking.result);
        if (working) {
            QCOMPARE(asking.result->exitStatus, 0);
            QCOMPARE(asking.result->lines, QStringList{QStringLiteral("freed 8")});
            QCOMPARE(asking.result->error, QString());
        } else {
            QCOMPARE(asking.result->exitStatus, CommandRun::Refused);
            QVERIFY2(asking.result->error.contains(QLatin1String("has not answered")),
                     qPrintable(asking.result->error));
        }
    }

    void answerCutOffOrNeverGiven_data() {
        // The running program ends in the middle of the run, or takes the call and says nothing
        // at all: the command fails in either case, with what it had heard, and never waits
        // without end.
        QTest::addColumn<QByteArray>("partial");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("error");
        QTest::newRow("cut off") << QByteArray("log Optimisation started\n") << true
                                 << QStringList({"Optimisation started",
                                                 "Tavlin ended before the run did."})
                                 << false;
        QTest::newRow("silent") << QByteArray("log Optimisation started\n") << false
                                << QStringList({"Optimisation started"}) << true;
    }
    void answerCutOffOrNeverGiven() {
        QFETCH(QByteArray, partial);
        QFETCH(bool, closes);
        QFETCH(QStringList, lines);
        QFETCH(bool, error);
        // The program goes first, so that a command that still waits hears its end.
        std::optional<Asking> asking;
        ScriptedProgram program(CommandChannel::serverName(), [partial, closes](int peer) {
            [[maybe_unused]] const ssize_t sent =
                ::write(peer, partial.constData(), std::size_t(partial.size()));
            if (closes)
                ::shutdown(peer, SHUT_RDWR);
        });
        QVERIFY(program.ready());

        asking.emplace(8, 300);
        QTRY_VERIFY_WITH_TIMEOUT(asking->done, 10000);

        QVERIFY(asking->result);
        QCOMPARE(asking->result->exitStatus, CommandRun::Refused);
        QCOMPARE(asking->result->lines, lines);
        QCOMPARE(!asking->result->error.isEmpty(), error);
    }

    void lockAndChannelShareTheRuntimeFolder_data() {
        QTest::addColumn<QString>("variable"); // "own", "open" or "unset"
        QTest::newRow("variable names the user's own folder") << "own";
        QTest::newRow("variable names a folder open to others") << "open";
        QTest::newRow("variable unset") << "unset";
    }
    void lockAndChannelShareTheRuntimeFolder() {
        // The lock that keeps a second program from starting and the socket that a command
        // looks for are always in one folder: a command never makes its own run beside a
        // running program because it looked elsewhere.
        QFETCH(QString, variable);
        QTemporaryDir base;
        QTemporaryDir temporary;
        QVERIFY(base.isValid() && temporary.isValid());
        const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray tmpBefore = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", runtimeBefore);
            qputenv("TMPDIR", tmpBefore);
        });
        // The fallback in the temporary folder, where it is taken, is made in the test's own.
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        if (variable == QLatin1String("unset")) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            QVERIFY(QFile::setPermissions(base.path(), variable == QLatin1String("own")
                                                           ? OwnerOnly
                                                           : OwnerOnly | QFileDevice::ReadOther |
                                                                 QFileDevice::ExeOther));
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.path()));
        }

        const QString socket = CommandChannel::serverName();
        const QString lock = LinuxInstanceLock::defaultLockPath();
        QVERIFY(!socket.isEmpty() && !lock.isEmpty());
        QCOMPARE(QFileInfo(socket).path(), QFileInfo(lock).path());
        if (variable == QLatin1String("own"))
            QCOMPARE(QFileInfo(socket).path(), base.path());
    }

    void aChannelThatCannotOpenIsSaid() {
        // Something that is no socket is in the way: the program says so in its log (and on
        // standard error) and runs on without the channel.
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid() && QFile::setPermissions(runtime.path(), OwnerOnly));
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", before); });
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QVERIFY(QDir(runtime.path()).mkdir(QStringLiteral("tavlin-command")));

        ActivityLog log;
        CommandServer server([](const CommandRun::FreeRequest&, CommandServer::Done) {}, {});
        QVERIFY(!AppChannel::open(server, log));

        QCOMPARE(log.entries().size(), 1);
        QVERIFY2(log.entries().front().contains(runtime.filePath(QStringLiteral("tavlin-command"))),
                 qPrintable(log.entries().front()));
    }

private:
    QTemporaryDir m_runtime;
};

QTEST_GUILESS_MAIN(TestCommandServer)
#include "test_command_server.moc"
