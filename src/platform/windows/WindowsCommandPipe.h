#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tavlin {

/// A named pipe by which a command reaches the Tavlin that runs already in this user's
/// session: the command writes one request line, the program writes its answer and closes the
/// connection. Only the user who runs the program may open the pipe (its access list names that
/// user alone), and only from this machine.
///
/// The name is known to everyone (it ends in the user's SID), so another user of a terminal
/// server may make a pipe of that name first. Each end guards against it: the program makes the
/// first instance with FILE_FLAG_FIRST_PIPE_INSTANCE, so that it fails rather than joins a pipe
/// that someone else made; the command lets the program identify it but not act as it
/// (SECURITY_IDENTIFICATION), and talks only to a program of its own user.
///
/// Threads: each connection has a thread of its own that reads the request and writes what the
/// program hands it, so that a command that never reads holds up only that thread, and that only
/// for a while.
namespace WindowsCommandPipe {

/// "\\.\pipe\Tavlin-command-" and the user's SID (or name); empty when neither can be read.
std::wstring defaultName();

/// One connection of the program's (opaque).
struct Connection;

/// The way back to one command, for any thread: send() and end() hand their work to the
/// connection's thread and return at once. Copies share the connection, which ends (its bytes
/// written first) at end() or when the last copy goes.
class Caller {
public:
    struct Link;
    explicit Caller(std::shared_ptr<Link> link) : m_link(std::move(link)) {}
    /// Queues `bytes` for the command; nothing once the connection has ended.
    void send(const std::string& bytes) const;
    /// Ends the connection once the queued bytes are written.
    void end() const;

private:
    std::shared_ptr<Link> m_link;
};

/// Called on the connection's thread with its request line (without its line end).
using Request = std::function<void(const std::string& line, Caller caller)>;

/// Listens on threads of its own for as long as the process lives; false when the pipe cannot
/// be made (another program holds the name, or no access list).
bool serve(const std::wstring& name, Request onRequest);

/// Whom a command reached.
enum class Reached {
    Nobody,    ///< no program listens on the name
    OtherUser, ///< the pipe is not this user's program's (or whose it is cannot be told)
    Silent,    ///< the program fell silent before its answer was complete
    Answered,  ///< the answer is complete, or the program closed the connection
};
struct Answer {
    Reached reached = Reached::Nobody;
    std::string bytes; ///< what the program wrote
};

/// Sends `request` to the program that listens on `name`, if it runs as this user, and reads
/// until `complete` says the answer is, the program closes the connection, or nothing comes for
/// `silenceMs` milliseconds.
Answer ask(const std::wstring& name, const std::string& request, unsigned long silenceMs,
           const std::function<bool(const std::string& answer)>& complete);

} // namespace WindowsCommandPipe

} // namespace tavlin
