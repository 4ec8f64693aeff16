#include "CommandChannel.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#ifdef TAVLIN_HAVE_LOCAL_SOCKETS
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#endif

namespace tavlin {

namespace {

/// How long the command waits for a running program to take its call.
constexpr int ConnectMs = 1000;

uint ownUserId() {
#ifdef Q_OS_UNIX
    return ::geteuid();
#else
    return uint(-2);
#endif
}

QString userName() {
    return QString::number(ownUserId());
}

#ifdef TAVLIN_HAVE_LOCAL_SOCKETS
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
#endif

/// True for a folder of this user that no one else may enter.
bool ownFolder(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return info.isDir() && !info.isSymLink() && (info.permissions() & others) == 0 &&
           info.ownerId() == ownUserId();
}

} // namespace

bool CommandChannel::available() {
#ifdef TAVLIN_HAVE_LOCAL_SOCKETS
    return true;
#else
    return false;
#endif
}

QString CommandChannel::serverName() {
    // The runtime folder belongs to the user alone (mode 0700), so no other user can reach
    // the socket or put one of their own in its place. Without one (a session that does not
    // set XDG_RUNTIME_DIR), a folder of the same kind in the temporary folder, used only when
    // it is the user's own and closed to others.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!ownFolder(folder)) {
        folder = QDir::tempPath() + QStringLiteral("/tavlin-") + userName();
        QDir().mkdir(folder,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!ownFolder(folder))
            return {};
    }
    return folder + QStringLiteral("/tavlin-command");
}

std::optional<CommandResult> CommandChannel::askRunning(std::optional<int> mb) {
#ifdef TAVLIN_HAVE_LOCAL_SOCKETS
    const QString name = serverName();
    if (name.isEmpty())
        return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(ConnectMs))
        return std::nullopt;
    socket.write(mb ? "free " + QByteArray::number(*mb) + '\n' : QByteArray("free\n"));
    CommandResult result;
    // The run takes as long as it takes; the program answers when it has ended.
    while (socket.state() == QLocalSocket::ConnectedState || socket.bytesAvailable() > 0) {
        if (!socket.canReadLine() && !socket.waitForReadyRead(-1) && !socket.canReadLine())
            break;
        while (socket.canReadLine()) {
            const QByteArray line = socket.readLine();
            const QString text = QString::fromUtf8(line.chopped(1));
            if (text.startsWith(QLatin1String("log ")))
                result.lines.append(text.mid(4));
            else if (text.startsWith(QLatin1String("end "))) {
                result.exitStatus = text.mid(4).toInt();
                return result;
            }
        }
    }
    // The program ended before it answered.
    result.exitStatus = CommandRun::Refused;
    result.lines.append(QStringLiteral("Tavlin ended before the run did."));
    return result;
#else
    Q_UNUSED(mb);
    return std::nullopt;
#endif
}

CommandServer::CommandServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

bool CommandServer::listen() {
#ifdef TAVLIN_HAVE_LOCAL_SOCKETS
    const QString name = CommandChannel::serverName();
    if (name.isEmpty())
        return false;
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
            // The socket may be gone when the run ends: the caller gave up.
            QPointer<QLocalSocket> caller(socket);
            m_handler(mb, [caller](const QStringList& entries, int exitStatus) {
                if (!caller)
                    return;
                QByteArray answer;
                for (const QString& entry : entries)
                    answer += "log " + entry.toUtf8().replace('\n', ' ') + '\n';
                answer += "end " + QByteArray::number(exitStatus) + '\n';
                caller->write(answer);
                caller->flush();
                caller->disconnectFromServer();
            });
        });
    }
#endif
}

} // namespace tavlin
