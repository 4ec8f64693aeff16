#include "CommandChannel.h"

#include <QDir>
#include <QFileInfo>

#ifdef TAVLIN_HAVE_LOCAL_SOCKETS
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include "WindowsCommandPipe.h"
#endif

namespace tavlin {

namespace {

/// How long the command waits for a running program to take its call.
constexpr int ConnectMs = 1000;

QByteArray requestLine(std::optional<int> mb) {
    return mb ? "free " + QByteArray::number(*mb) + '\n' : QByteArray("free\n");
}

/// The MB of a request line: "free" or "free <digits>"; false for anything else.
bool parseRequest(const QByteArray& line, std::optional<int>& mb) {
    const QByteArray text = line.trimmed();
    if (text == "free") {
        mb.reset();
        return true;
    }
    if (!text.startsWith("free "))
        return false;
    bool number = false;
    const int value = text.mid(5).toInt(&number);
    if (!number || value < 0)
        return false;
    mb = value;
    return true;
}

QByteArray answerBytes(const QStringList& entries, int exitStatus) {
    QByteArray answer;
    for (const QString& entry : entries)
        answer += "log " + entry.toUtf8().replace('\n', ' ') + '\n';
    return answer + "end " + QByteArray::number(exitStatus) + '\n';
}

/// The result that an answer holds; a connection that closed before its "end" line tells of
/// a program that ended before the run did.
CommandResult parseAnswer(const QByteArray& answer) {
    CommandResult result;
    for (const QByteArray& line : answer.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("log ")))
            result.lines.append(text.mid(4));
        else if (text.startsWith(QLatin1String("end "))) {
            result.exitStatus = text.mid(4).toInt();
            return result;
        }
    }
    result.exitStatus = CommandRun::Refused;
    result.lines.append(QStringLiteral("Tavlin ended before the run did."));
    return result;
}

#ifdef TAVLIN_HAVE_LOCAL_SOCKETS
/// True for a folder of this user that no one else may enter.
bool ownFolder(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return info.isDir() && !info.isSymLink() && (info.permissions() & others) == 0 &&
           info.ownerId() == ::geteuid();
}
#endif

} // namespace

bool CommandChannel::available() {
#if defined(TAVLIN_HAVE_LOCAL_SOCKETS) || defined(Q_OS_WIN)
    return true;
#else
    return false;
#endif
}

QString CommandChannel::serverName() {
#ifdef Q_OS_WIN
    return QString::fromStdWString(WindowsCommandPipe::defaultName());
#elif defined(TAVLIN_HAVE_LOCAL_SOCKETS)
    // The runtime folder belongs to the user alone (mode 0700), so no other user can reach
    // the socket or put one of their own in its place. Without one (a session that does not
    // set XDG_RUNTIME_DIR), a folder of the same kind in the temporary folder, used only when
    // it is the user's own and closed to others.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!ownFolder(folder)) {
        folder = QDir::tempPath() + QStringLiteral("/tavlin-") + QString::number(::geteuid());
        QDir().mkdir(folder,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!ownFolder(folder))
            return {};
    }
    return folder + QStringLiteral("/tavlin-command");
#else
    return {};
#endif
}

std::optional<CommandResult> CommandChannel::askRunning(std::optional<int> mb) {
    const QString name = serverName();
    if (name.isEmpty())
        return std::nullopt;
#ifdef Q_OS_WIN
    const auto answer = WindowsCommandPipe::ask(name.toStdWString(), requestLine(mb).toStdString());
    if (!answer)
        return std::nullopt;
    return parseAnswer(QByteArray::fromStdString(*answer));
#elif defined(TAVLIN_HAVE_LOCAL_SOCKETS)
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(ConnectMs))
        return std::nullopt;
    socket.write(requestLine(mb));
    // The run takes as long as it takes; the program answers and closes when it has ended.
    QByteArray answer;
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(-1))
        answer += socket.readAll();
    answer += socket.readAll();
    return parseAnswer(answer);
#else
    Q_UNUSED(ConnectMs);
    Q_UNUSED(mb);
    return std::nullopt;
#endif
}

CommandServer::CommandServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

bool CommandServer::listen() {
    const QString name = CommandChannel::serverName();
    if (name.isEmpty())
        return false;
#ifdef Q_OS_WIN
    // Requests come in on the pipe's thread and are run here, on the GUI thread.
    return WindowsCommandPipe::serve(
        name.toStdWString(), [this](const std::string& line, WindowsCommandPipe::Reply reply) {
            QMetaObject::invokeMethod(
                this,
                [this, line = QByteArray::fromStdString(line), reply = std::move(reply)] {
                    std::optional<int> mb;
                    if (!parseRequest(line, mb))
                        return;
                    m_handler(mb, [reply](const QStringList& entries, int exitStatus) {
                        reply(answerBytes(entries, exitStatus).toStdString());
                    });
                },
                Qt::QueuedConnection);
        });
#elif defined(TAVLIN_HAVE_LOCAL_SOCKETS)
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CommandServer::accept);
    if (m_server->listen(name))
        return true;
    // Only the one running program listens: a socket there is left over from one that ended.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
#else
    return false;
#endif
}

void CommandServer::accept() {
#ifdef TAVLIN_HAVE_LOCAL_SOCKETS
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            std::optional<int> mb;
            if (!parseRequest(socket->readLine(), mb)) {
                socket->disconnectFromServer();
                return;
            }
            // The socket may be gone when the run ends: the caller gave up (Ctrl+C, timeout),
            // and the socket was deleted meanwhile.
            QPointer<QLocalSocket> caller(socket);
            // Queued: the run must not run inside the socket's own signal, which it could
            // not return into once the socket is gone.
            QMetaObject::invokeMethod(
                this,
                [this, mb, caller] {
                    m_handler(mb, [caller](const QStringList& entries, int exitStatus) {
                        if (!caller)
                            return;
                        caller->write(answerBytes(entries, exitStatus));
                        caller->flush();
                        caller->disconnectFromServer();
                    });
                },
                Qt::QueuedConnection);
        });
    }
#endif
}

} // namespace tavlin
