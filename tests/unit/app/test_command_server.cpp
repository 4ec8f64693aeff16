#include "CommandChannel.h"
#include "WorkThread.h"

#include <QFile>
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

private:
    QTemporaryDir m_runtime;
};

QTEST_GUILESS_MAIN(TestCommandServer)
#include "test_command_server.moc"
