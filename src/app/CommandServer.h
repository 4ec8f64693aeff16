#pragma once

#include "CommandChannel.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QThread;

namespace tavlin {

/// The running program's end of the channel. Requests are taken on the GUI thread (Linux) or on
/// the pipe's threads (Windows) and made from the GUI thread's event loop, never inside a
/// socket's signal; answers are handed to the connection and never waited for, so a command
/// that does not read holds up nothing but its own connection.
class CommandServer : public QObject {
    Q_OBJECT
public:
    /// Makes the run of one request; calls `done` with its log entries and exit status when it
    /// has ended, which may be after other runs.
    using Done = std::function<void(const QStringList& entries, int exitStatus)>;
    using Handler = std::function<void(const CommandRun::FreeRequest& request, Done done)>;
    /// Whether the program works on a run now; asked on the GUI thread at each keep-alive (none:
    /// always).
    using Working = std::function<bool()>;

    CommandServer(Handler handler, Working working, QObject* parent = nullptr);
    ~CommandServer() override;

    /// Starts listening, replacing a socket that an ended program left; false when it cannot
    /// (no runtime folder of the user's own, or another program holds the pipe's name).
    bool listen();
    /// How often waiting commands hear "wait", in milliseconds (KeepAliveMs unless a test sets
    /// it); before listen().
    void setKeepAliveInterval(int ms) { m_keepAliveMs = ms; }

private:
    /// The way back to one command: bytes for it, and the connection's end.
    struct Caller {
        std::function<void(const QByteArray& bytes)> send;
        std::function<void()> end;
    };

    void accept();
    void readRequest(QLocalSocket* socket);
    /// Closes a connection that sent no request, unanswered.
    void drop(QLocalSocket* socket);
    void take(const QByteArray& line, const std::shared_ptr<Caller>& caller);
    void keepAlive();
    void startKeepAlive();

    Handler m_handler;
    Working m_working;
    int m_keepAliveMs = CommandChannel::KeepAliveMs;
    /// Commands whose answer is still to come.
    std::vector<std::shared_ptr<Caller>> m_waiting;
    QLocalServer* m_server = nullptr;
    /// The keep-alive's clock: a thread of its own, since a run holds the GUI thread's timers.
    std::unique_ptr<QThread> m_clock;
    /// What the pipe's threads reach this object by (Windows): emptied when it goes.
    struct Door;
    std::shared_ptr<Door> m_door;
};

} // namespace tavlin
