#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tavlin {

/// A named pipe by which a command reaches the Tavlin that runs already in this user's
/// session: the command writes one request line, the program writes its answer and closes
/// the connection. Only the user who runs the program may open the pipe (its access list
/// names that user alone), and only from this machine.
namespace WindowsCommandPipe {

/// "\\.\pipe\Tavlin-command-" and the user's SID (or name); empty when neither can be read.
std::wstring defaultName();

/// Hands the answer of one request back; closes the connection when dropped unanswered.
using Reply = std::function<void(const std::string& answer)>;
/// Called on the pipe's own thread with each request line (without its line end).
using Request = std::function<void(const std::string& line, Reply reply)>;

/// Listens on a thread of its own for as long as the process lives; false when the pipe
/// cannot be made (another program of this user holds the name, or no access list).
bool serve(const std::wstring& name, Request onRequest);

/// Sends `request` to the program that listens on `name` and returns all it answers, when it
/// has closed the connection; empty when none listens.
std::optional<std::string> ask(const std::wstring& name, const std::string& request);

} // namespace WindowsCommandPipe

} // namespace tavlin
