#pragma once

#include <QByteArray>
#include <QStringList>

#include "CommandRun.h"

#include <optional>

namespace tavlin {

/// The lines of the command channel's conversation (see CommandChannel): what each end writes
/// and how the other reads it, in one place for both.
namespace CommandProtocol {

/// "free", then " <MB>" where given, then " cost" where asked, and a line end.
QByteArray requestLine(const CommandRun::FreeRequest& request);
/// The request of a line, "free", "free <digits>", either with " cost" (blanks around it and
/// its line end allowed); nothing for anything else.
std::optional<CommandRun::FreeRequest> parseRequest(const QByteArray& line);

/// The answer's end: a "log" line for each entry (a line break inside one becomes a blank),
/// then "end <exit status>".
QByteArray answerBytes(const QStringList& entries, int exitStatus);
/// The line that tells a waiting command that the program still works on a run.
QByteArray keepAliveLine();

/// What an answer holds so far: its log entries and, once its "end" line has come whole, the
/// exit status. Lines of other kinds ("wait", or kinds a later program adds) are skipped.
struct Heard {
    QStringList entries;
    std::optional<int> exitStatus;
};
Heard readAnswer(const QByteArray& answer);

} // namespace CommandProtocol

} // namespace tavlin
