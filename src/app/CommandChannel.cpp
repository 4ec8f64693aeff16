#include "CommandChannel.h"

#include "CommandProtocol.h"

#include <QDir>

#ifdef TAVLIN_HAVE_LOCAL_SOCKETS
#include "RuntimeFolder.h"

#include <QLocalSocket>
#endif

#ifdef Q_OS_WIN
#include "WindowsCommandPipe.h"
#endif

namespace tavlin {

namespace {

/// How long the command waits for a running program to take its call.
[[maybe_unused]] constexpr int ConnectMs = 1000;

/// The result of a whole answer, or of one that the program cut off by closing the connection:
/// then it ended before the run did, and the command fails with what it had heard.
CommandResult resultOf(const QByteArray& answer) {
    const CommandProtocol::Heard heard = CommandProtocol::readAnswer(answer);
    CommandResult result{heard.entries, CommandRun::Refused, {}};
    if (heard.exitStatus)
        result.exitStatus = *heard.exitStatus;
    else
        result.lines.append(QStringLiteral("Tavlin ended before the run did."));
    return result;
}

/// The command gives up: what it had heard, exit status 1 and why.
CommandResult givenUp(const QByteArray& answer, const QString& why) {
    return {CommandProtocol::readAnswer(answer).entries, CommandRun::Refused, why};
}

QString silenceText(const QString& name, int silenceMs) {
    return QStringLiteral("The running Tavlin (%1) has not answered for %2 s; the command gives "
                          "up. The run it asked for may still be made.")
        .arg(QDir::toNativeSeparators(name))
        .arg(silenceMs / 1000.0);
}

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
    // The runtime folder belongs to the user alone (mode 0700), so no other user can reach the
    // socket or put one of their own in its place.
    const QString folder = RuntimeFolder::path();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/tavlin-command");
#else
    return {};
#endif
}

std::optional<CommandResult> CommandChannel::askRunning(const CommandRun::FreeRequest& freeRequest,
                                                        int silenceMs) {
    const QString name = serverName();
    if (name.isEmpty())
        return std::nullopt;
    const QByteArray request = CommandProtocol::requestLine(freeRequest);
#ifdef Q_OS_WIN
    namespace pipe = WindowsCommandPipe;
    const pipe::Answer answer =
        pipe::ask(name.toStdWString(), request.toStdString(), static_cast<unsigned long>(silenceMs),
                  [](const std::string& bytes) {
                      return CommandProtocol::readAnswer(QByteArray::fromStdString(bytes))
                          .exitStatus.has_value();
                  });
    const QByteArray bytes = QByteArray::fromStdString(answer.bytes);
    switch (answer.reached) {
    case pipe::Reached::Nobody:
        return std::nullopt;
    case pipe::Reached::OtherUser:
        return givenUp(bytes, QStringLiteral("The command pipe %1 is not held by a Tavlin of this "
                                             "user; the request was not sent to it.")
                                  .arg(name));
    case pipe::Reached::Silent:
        return givenUp(bytes, silenceText(name, silenceMs));
    case pipe::Reached::Answered:
        break;
    }
    return resultOf(bytes);
#elif defined(TAVLIN_HAVE_LOCAL_SOCKETS)
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(ConnectMs))
        return std::nullopt;
    socket.write(request);
    // The run takes as long as it takes: the program says "wait" meanwhile, and only silence
    // ends the wait.
    QByteArray answer;
    while (!CommandProtocol::readAnswer(answer).exitStatus) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(silenceMs)) {
            if (socket.state() == QLocalSocket::ConnectedState)
                return givenUp(answer, silenceText(name, silenceMs));
            break;
        }
        answer += socket.readAll();
    }
    answer += socket.readAll();
    return resultOf(answer);
#else
    Q_UNUSED(request);
    Q_UNUSED(silenceMs);
    return std::nullopt;
#endif
}

} // namespace tavlin
