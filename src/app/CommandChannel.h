#pragma once

#include "CommandRun.h"

#include <QString>

#include <optional>

namespace tavlin {

/// How `tavlin --free` reaches a Tavlin that runs already: on Linux a local socket in the
/// user's runtime folder (RuntimeFolder, the single-instance lock's folder too), on Windows a
/// named pipe (WindowsCommandPipe); only that user can open either. The program's end is
/// CommandServer.
///
/// The conversation, one request a connection:
///   command → program  one line, "free" or "free <MB>", of at most RequestBytes bytes with its
///                      line end. Anything else, or a longer line, closes the connection
///                      unanswered; a line is never gathered without end.
///   program → command  "log <entry>" for each log entry of the run, "wait" every KeepAliveMs
///                      while the program works on a run (the request's own, or the one it waits
///                      for), then "end <exit status>"; then the program closes the connection.
///                      The command ignores line kinds it does not know.
///
/// The command gives up after SilenceMs without a byte: exit status 1 and a message on standard
/// error. A run may rightly take minutes (a block of gigabytes is written), and the "wait" lines
/// keep such a run from being cut off; they are sent from the GUI thread's event loop while the
/// engine runs, so a program that hangs, or one that has lost the request, falls silent and ends
/// no command's wait.
namespace CommandChannel {

/// The longest request line, its line end included.
inline constexpr int RequestBytes = 256;
/// How often a command that waits for a run hears "wait".
inline constexpr int KeepAliveMs = 5000;
/// How long a command waits for the next byte of an answer.
inline constexpr int SilenceMs = 30000;

/// True where the channel exists.
bool available();
/// The channel's name: the socket's path in the user's runtime folder, or the pipe's name;
/// empty when there is no safe place for it.
QString serverName();

/// Asks a running Tavlin for the run. Empty when none listens (then the caller runs it itself);
/// exit status 1 with `error` set when the channel is not this user's (Windows) or the program
/// falls silent for `silenceMs`.
std::optional<CommandResult> askRunning(const CommandRun::FreeRequest& request,
                                        int silenceMs = SilenceMs);

} // namespace CommandChannel

} // namespace tavlin
