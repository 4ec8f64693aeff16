#include "CommandServer.h"

#include "CommandProtocol.h"

#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <mutex>

#ifdef TAVLIN_HAVE_LOCAL_SOCKETS
#include <QLocalServer>
#include <QLocalSocket>
#endif

#ifdef Q_OS_WIN
#include "WindowsCommandPipe.h"
#endif

namespace tavlin {

/// The pipe's threads post requests to the server through this; the server closes it when it
/// goes, so that no thread posts to a server that is gone.
struct CommandServer::Door {
    std::mutex mutex;
    CommandServer* server = nullptr;
};

CommandServer::CommandServer(Handler handler, Working working, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_working(std::move(working)) {}

CommandServer::~CommandServer() {
    if (m_door) {
        const std::lock_guard lock(m_door->mutex);
        m_door->server = nullptr;
    }
    if (m_clock) {
        m_clock->quit();
        m_clock->wait();
    }
}

bool CommandServer::listen() {
    const QString name = CommandChannel::serverName();
    if (name.isEmpty())
        return false;
#ifdef Q_OS_WIN
    m_door = std::make_shared<Door>();
    m_door->server = this;
    // Requests come in on the connections' threads and are made here, on the GUI thread.
    const bool serving = WindowsCommandPipe::serve(
        name.toStdWString(),
        [door = m_door](const std::string& line, WindowsCommandPipe::Caller pipeCaller) {
            auto caller = std::make_shared<Caller>(Caller{
                [pipeCaller](const QByteArray& bytes) { pipeCaller.send(bytes.toStdString()); },
                [pipeCaller] { pipeCaller.end(); }});
            const std::lock_guard lock(door->mutex);
            if (!door->server)
                return;
            // Posted events to an object that is deleted before they come are dropped.
            QMetaObject::invokeMethod(
                door->server,
                [server = door->server, line = QByteArray::fromStdString(line), caller] {
                    server->take(line, caller);
                },
                Qt::QueuedConnection);
        });
    if (!serving)
        return false;
#elif defined(TAVLIN_HAVE_LOCAL_SOCKETS)
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CommandServer::accept);
    // Only the one running program listens: a socket there is left over from one that ended.
    if (!m_server->listen(name) && !(QLocalServer::removeServer(name) && m_server->listen(name)))
        return false;
#else
    return false;
#endif
    startKeepAlive();
    return true;
}

void CommandServer::startKeepAlive() {
    // The clock ticks on its own thread; each tick is a posted call to keepAlive() here, which
    // a run lets through (it holds only the GUI thread's timers), and which a GUI thread that
    // hangs never makes: then the commands fall silent, as they should.
    m_clock = std::make_unique<QThread>();
    auto* tick = new QTimer;
    tick->setInterval(m_keepAliveMs);
    tick->moveToThread(m_clock.get());
    connect(m_clock.get(), &QThread::started, tick, qOverload<>(&QTimer::start));
    connect(m_clock.get(), &QThread::finished, tick, &QObject::deleteLater);
    connect(tick, &QTimer::timeout, this, &CommandServer::keepAlive, Qt::QueuedConnection);
    m_clock->start();
}

void CommandServer::keepAlive() {
    if (m_waiting.empty() || (m_working && !m_working()))
        return;
    for (const auto& caller : m_waiting)
        caller->send(CommandProtocol::keepAliveLine());
}

void CommandServer::take(const QByteArray& line, const std::shared_ptr<Caller>& caller) {
    const auto request = CommandProtocol::parseRequest(line);
    if (!request) {
        caller->end();
        return;
    }
    m_waiting.push_back(caller);
    // Queued: the run must not run inside the socket's own signal, which it could not return
    // into once the socket is gone.
    QMetaObject::invokeMethod(
        this,
        [this, request = *request, caller] {
            QPointer<CommandServer> self(this);
            m_handler(request, [self, caller](const QStringList& entries, int exitStatus) {
                if (self)
                    std::erase(self->m_waiting, caller);
                caller->send(CommandProtocol::answerBytes(entries, exitStatus));
                caller->end();
            });
        },
        Qt::QueuedConnection);
}

void CommandServer::accept() {
#ifdef TAVLIN_HAVE_LOCAL_SOCKETS
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The socket holds no more than one request line, however much the command sends.
        socket->setReadBufferSize(CommandChannel::RequestBytes);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
#endif
}

void CommandServer::drop([[maybe_unused]] QLocalSocket* socket) {
#ifdef TAVLIN_HAVE_LOCAL_SOCKETS
    socket->abort();
    socket->deleteLater();
#endif
}

void CommandServer::readRequest([[maybe_unused]] QLocalSocket* socket) {
#ifdef TAVLIN_HAVE_LOCAL_SOCKETS
    if (!socket->canReadLine()) {
        // A line longer than a request is no request: the connection goes, and its bytes
        // with it.
        if (socket->bytesAvailable() >= CommandChannel::RequestBytes)
            drop(socket);
        return;
    }
    const QByteArray line = socket->readLine(CommandChannel::RequestBytes + 1);
    // One request a connection: what comes after it is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (!line.endsWith('\n')) {
        drop(socket);
        return;
    }
    // The socket may be gone when the answer comes: the command gave up (Ctrl+C, silence),
    // and the socket was deleted meanwhile. Writes are buffered, never waited for.
    const QPointer<QLocalSocket> peer(socket);
    take(line, std::make_shared<Caller>(Caller{[peer](const QByteArray& bytes) {
                                                   if (peer)
                                                       peer->write(bytes);
                                               },
                                               [peer] {
                                                   if (peer)
                                                       peer->disconnectFromServer();
                                               }}));
#endif
}

} // namespace tavlin
