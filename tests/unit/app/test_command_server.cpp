#include "CommandChannel.h"
#include "WorkThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tavlin;
using namespace std::chrono_literals;

namespace {

/// A `tavlin --free 8` of its own, on a thread, over a plain socket: it sends its request and
/// either reads the answer to its end or goes away `leaveAfter` into the run, as a command
/// that is interrupted does. Returns what it read.
std::string askAndMaybeLeave(const QString& path, std::chrono::milliseconds leaveAfter) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "no socket";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof(address.sun_path) - 1);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::write(fd, "free 8\n", 7) != 7) {
        answer = "no connection";
    } else if (leaveAfter > 0ms) {
        std::this_thread::sleep_for(leaveAfter);
    } else {
        char buffer[256];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;)
            answer.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return answer;
}

} // namespace

class TestCommandServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The socket lives in the runtime folder, which must be the user's own and closed.
        QVERIFY(m_runtime.isValid());
        QVERIFY(QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner |
                                                            QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner));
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
        CommandServer server([&](std::optional<int> mb, CommandServer::Done done) {
            ++runs;
            QCOMPARE(mb, std::optional<int>(8));
            // Answered from the event loop once the work has ended, as the program's run is.
            auto* work = new WorkThread(&server);
            connect(work, &WorkThread::finished, &server, [&answered, done] {
                done({QStringLiteral("freed 8")}, 0);
                answered = true;
            });
            work->start([] { std::this_thread::sleep_for(400ms); }, [] {}, 33);
        });
        QVERIFY(server.listen());

        std::string got;
        std::thread caller([&] {
            got = askAndMaybeLeave(CommandChannel::serverName(),
                                   std::chrono::milliseconds(leaveAfterMs));
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        caller.join();
        // Whatever is left of the caller's connection goes.
        QTest::qWait(50);

        QCOMPARE(runs, 1);
        QCOMPARE(QByteArray::fromStdString(got), answer);
    }

    void runtimeFolderOfTheUserAlone_data() {
        // The socket is put only in a folder that is the user's own, closed to others, and no
        // link; else in a folder of that kind in the temporary folder.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the user's own, closed") << "own" << true;
        QTest::newRow("open to the group and others") << "open" << false;
        QTest::newRow("a link to the user's own") << "link" << false;
        QTest::newRow("another user's") << "foreign" << false;
        QTest::newRow("not set") << "unset" << false;
    }
    void runtimeFolderOfTheUserAlone() {
        QFETCH(QString, kind);
        QFETCH(bool, taken);
        if (kind == QLatin1String("foreign") && ::geteuid() != 0)
            QSKIP("needs root to give a folder to another user");
        QTemporaryDir base;
        QTemporaryDir temporary;
        QVERIFY(base.isValid() && temporary.isValid());
        const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray tmpBefore = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", runtimeBefore);
            qputenv("TMPDIR", tmpBefore);
        });
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const QString own = base.filePath(QStringLiteral("own"));
        QVERIFY(QDir().mkdir(own) && QFile::setPermissions(own, owner));
        QString runtime = own;
        if (kind == QLatin1String("open")) {
            QVERIFY(QFile::setPermissions(own, owner | QFileDevice::ReadGroup |
                                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                   QFileDevice::ExeOther));
        } else if (kind == QLatin1String("link")) {
            runtime = base.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(own, runtime));
        } else if (kind == QLatin1String("foreign")) {
            QVERIFY(::chown(QFile::encodeName(own).constData(), 65534, 65534) == 0);
        }
        if (kind == QLatin1String("unset"))
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));

        const QString fallback =
            temporary.path() + QStringLiteral("/tavlin-") + QString::number(::geteuid());
        QCOMPARE(CommandChannel::serverName(),
                 (taken ? runtime : fallback) + QStringLiteral("/tavlin-command"));
        if (!taken) {
            // The folder it made is closed to others.
            const QFileInfo made(fallback);
            QVERIFY(made.isDir());
            QCOMPARE(made.permissions() & ~owner &
                         ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                     QFileDevice::Permissions());
        }
    }

    void answerCutOffBeforeItsEnd() {
        // The running program ends in the middle of the run: the command says so and fails,
        // with what it had heard.
        const QString path = CommandChannel::serverName();
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(listener >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::strncpy(address.sun_path, name.constData(), sizeof(address.sun_path) - 1);
        QFile::remove(path);
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
        QVERIFY(::listen(listener, 1) == 0);
        std::thread program([listener] {
            const int peer = ::accept(listener, nullptr, nullptr);
            if (peer < 0)
                return;
            char request[64];
            (void)::read(peer, request, sizeof(request));
            const char partial[] = "log Optimisation started\n";
            (void)::write(peer, partial, sizeof(partial) - 1);
            ::close(peer);
        });

        const auto result = CommandChannel::askRunning(8);
        program.join();
        ::close(listener);
        QFile::remove(path);

        QVERIFY(result);
        QCOMPARE(result->exitStatus, CommandRun::Refused);
        QCOMPARE(result->lines, QStringList({QStringLiteral("Optimisation started"),
                                             QStringLiteral("Tavlin ended before the run did.")}));
    }

private:
    QTemporaryDir m_runtime;
};

QTEST_GUILESS_MAIN(TestCommandServer)
#include "test_command_server.moc"
