#pragma once

#include "CommandRun.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLocalServer;

namespace tavlin {

/// How `tavlin --free` reaches a Tavlin that runs already: on Linux a local socket in the
/// user's runtime folder, on Windows a named pipe (WindowsCommandPipe); only that user can
/// open either. The command sends one line, "free" or "free <MB>"; the running program answers
/// with one "log <entry>" line per log entry of the run, ends with "end <exit status>" and
/// closes the connection.
namespace CommandChannel {

/// True where the channel exists.
bool available();
/// The socket's name: a path in the user's runtime folder.
QString serverName();

/// Asks a running Tavlin for the run; empty when none answers (then the caller runs it).
std::optional<CommandResult> askRunning(std::optional<int> mb);

} // namespace CommandChannel

/// The running program's end of the channel.
class CommandServer : public QObject {
    Q_OBJECT
public:
    /// Makes the run of one request; calls `done` with its log entries and exit status when it
    /// has ended, which may be after other runs.
    using Done = std::function<void(const QStringList& entries, int exitStatus)>;
    using Handler = std::function<void(std::optional<int> mb, Done done)>;

    explicit CommandServer(Handler handler, QObject* parent = nullptr);
    /// Starts listening, replacing a socket that an ended program left; false when it cannot.
    bool listen();

private:
    void accept();

    Handler m_handler;
    QLocalServer* m_server = nullptr;
};

} // namespace tavlin
