#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavlin {

class MemoryHolders;
class MemoryServices;
class OomGuards;

/// What a command of the command line printed and its exit status.
struct CommandResult {
    QStringList lines;
    int exitStatus = 0;
    /// Why the command could not do its work, for standard error; empty when it could.
    QString error;
};

/// The command line's two commands, run in this process without a window, with the texts of
/// the language and the options in the data folder `dir`.
namespace CommandRun {

/// What `tavlin --free [MB] [--cost]` asks for.
struct FreeRequest {
    std::optional<int> mb; ///< none: the emergency size
    bool cost = false;     ///< wait a minute after a completed run for what it cost
};

/// Exit status of `--free` when the run completed, and when it was refused or could not be
/// made (then the refusal's text is among the lines).
inline constexpr int Completed = 0;
inline constexpr int Refused = 1;

/// `tavlin --status`: the figures of the memory details, each after its caption, in the order
/// the panel shows them (with the memory pressure where the system measures it), then the
/// level ("Level: optimal"), and where `holders` gives a list the largest holders of memory
/// under line 210, one a row ("  firefox: 3,210 MB").
QStringList status(MemoryServices& memory, MemoryHolders* holders, const QString& dir);
/// `tavlin --status --json`: the same figures, level and holders as one line of JSON
/// (StatusJson), without a line end; with the nearest out-of-memory guard where `guards`
/// knows one.
QString statusJson(MemoryServices& memory, MemoryHolders* holders, OomGuards* guards,
                   const QString& dir);
/// `tavlin --free [MB]` when no Tavlin runs: one run, `mb` megabytes more than is available
/// or the emergency size (Text1) without it; the lines are the run's log entries. With
/// `cost`, a completed run's cost follows a minute later (RunCost).
CommandResult freeMemory(MemoryServices& memory, const QString& dir, const FreeRequest& request);

} // namespace CommandRun

} // namespace tavlin
