#include "WindowsCommandPipe.h"

#include "WindowsUser.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <windows.h>

#include <sddl.h>

namespace tavlin::WindowsCommandPipe {

namespace {

constexpr DWORD BufferBytes = 4096;
/// A request is one short line, its line end included; anything longer is no request.
constexpr std::size_t MaxRequest = 256;
/// How long a command waits for a pipe instance that is busy with another command.
constexpr DWORD BusyWaitMs = 2000;
/// How long a connection waits for its request line.
constexpr DWORD RequestWaitMs = 10000;
/// How long a command may leave what it was sent unread before its connection is dropped.
constexpr DWORD WriteWaitMs = 60000;
/// How long a connection waits for the program's next bytes: far beyond the keep-alive's
/// interval, so only a program that has lost the request is given up on.
constexpr DWORD IdleWaitMs = 120000;
/// After the answer, how long the command may take to read it and close its end. The pipe is
/// not closed before: closing the server's end first would discard what the command has not read.
constexpr DWORD LingerMs = 10000;

using Handle = std::unique_ptr<void, decltype(&::CloseHandle)>;

/// How an overlapped read or write ended.
enum class Io { Done, Closed, TimedOut };

/// Waits up to `ms` for the overlapped operation that `started` began on `file`; a timed-out
/// one is cancelled and waited for, so that `overlapped` may go.
Io finish(HANDLE file, OVERLAPPED& overlapped, BOOL started, DWORD ms, DWORD& bytes) {
    bytes = 0;
    if (!started && ::GetLastError() != ERROR_IO_PENDING)
        return Io::Closed;
    if (::WaitForSingleObject(overlapped.hEvent, ms) != WAIT_OBJECT_0) {
        ::CancelIoEx(file, &overlapped);
        ::GetOverlappedResult(file, &overlapped, &bytes, TRUE);
        return Io::TimedOut;
    }
    return ::GetOverlappedResult(file, &overlapped, &bytes, FALSE) ? Io::Done : Io::Closed;
}

/// Reads what comes, up to `size` bytes, within `ms`.
Io readSome(HANDLE file, char* buffer, DWORD size, DWORD ms, DWORD& read) {
    const Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr), &::CloseHandle);
    if (!event)
        return Io::Closed;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.get();
    const BOOL started = ::ReadFile(file, buffer, size, nullptr, &overlapped);
    const Io io = finish(file, overlapped, started, ms, read);
    return io == Io::Done && read == 0 ? Io::Closed : io;
}

/// Writes all of `bytes`, each part taken by the other end within `ms`.
Io writeAll(HANDLE file, const std::string& bytes, DWORD ms) {
    const Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr), &::CloseHandle);
    if (!event)
        return Io::Closed;
    for (std::size_t done = 0; done < bytes.size();) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = event.get();
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 65536));
        DWORD written = 0;
        const Io io = finish(file, overlapped,
                             ::WriteFile(file, bytes.data() + done, chunk, nullptr, &overlapped),
                             ms, written);
        if (io != Io::Done)
            return io;
        done += written;
    }
    return Io::Done;
}

/// The request line without its line end; empty when none came whole in time.
std::optional<std::string> readRequest(HANDLE pipe) {
    std::string line;
    char buffer[MaxRequest];
    while (line.size() < MaxRequest) {
        DWORD read = 0;
        if (readSome(pipe, buffer, static_cast<DWORD>(MaxRequest - line.size()), RequestWaitMs,
                     read) != Io::Done)
            return std::nullopt;
        line.append(buffer, read);
        if (const auto end = line.find('\n'); end != std::string::npos)
            return line.substr(0, end);
    }
    return std::nullopt;
}

HANDLE makeInstance(const std::wstring& name, void* security, DWORD firstFlag = 0) {
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), security, FALSE};
    return ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | firstFlag,
                              PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT |
                                  PIPE_REJECT_REMOTE_CLIENTS,
                              PIPE_UNLIMITED_INSTANCES, BufferBytes, BufferBytes, 0, &attributes);
}

} // namespace

/// What the program hands a connection's thread: bytes, and the end.
struct Connection {
    std::mutex mutex;
    std::condition_variable changed;
    std::string queued;
    bool ended = false;

    void add(const std::string& bytes) {
        {
            const std::lock_guard lock(mutex);
            if (ended)
                return;
            queued += bytes;
        }
        changed.notify_one();
    }
    void end() {
        {
            const std::lock_guard lock(mutex);
            ended = true;
        }
        changed.notify_one();
    }
};

/// Shared by the copies of one Caller: the last to go ends the connection.
struct Caller::Link {
    explicit Link(std::shared_ptr<Connection> c) : connection(std::move(c)) {}
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link() { connection->end(); }
    const std::shared_ptr<Connection> connection;
};

void Caller::send(const std::string& bytes) const {
    m_link->connection->add(bytes);
}

void Caller::end() const {
    m_link->connection->end();
}

namespace {

/// One connection, on its own thread: its request, then what the program hands it, until the
/// end; then the command's own close, and the pipe's.
void serveConnection(HANDLE pipe, const Request& onRequest) {
    const Handle owner(pipe, &::CloseHandle);
    const auto line = readRequest(pipe);
    if (!line)
        return;
    const auto connection = std::make_shared<Connection>();
    onRequest(*line, Caller(std::make_shared<Caller::Link>(connection)));
    for (;;) {
        std::unique_lock lock(connection->mutex);
        if (!connection->changed.wait_for(lock, std::chrono::milliseconds(IdleWaitMs), [&] {
                return !connection->queued.empty() || connection->ended;
            }))
            break;
        const std::string bytes = std::move(connection->queued);
        connection->queued.clear();
        // Nothing is queued after the end: these are the last bytes.
        const bool last = connection->ended;
        lock.unlock();
        if (writeAll(pipe, bytes, WriteWaitMs) != Io::Done)
            break;
        if (last) {
            char rest[64];
            DWORD read = 0;
            while (readSome(pipe, rest, sizeof rest, LingerMs, read) == Io::Done) {
            }
            break;
        }
    }
    // Whatever the program still hands over goes nowhere.
    connection->end();
}

/// Serves `first`, then one new instance after each connection, for as long as the process
/// lives; an instance of the program's is always open, so the name never falls free.
void listen(const std::wstring& name, const Request& onRequest,
            const std::shared_ptr<void>& security, HANDLE first) {
    for (HANDLE pipe = first;; pipe = makeInstance(name, security.get())) {
        if (pipe == INVALID_HANDLE_VALUE) {
            ::Sleep(1000);
            continue;
        }
        const Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr), &::CloseHandle);
        OVERLAPPED overlapped{};
        overlapped.hEvent = event.get();
        DWORD unused = 0;
        const bool connected = event && (::ConnectNamedPipe(pipe, &overlapped) ||
                                         ::GetLastError() == ERROR_PIPE_CONNECTED ||
                                         (::GetLastError() == ERROR_IO_PENDING &&
                                          ::GetOverlappedResult(pipe, &overlapped, &unused, TRUE)));
        if (!connected) {
            ::CloseHandle(pipe);
            continue;
        }
        try {
            std::thread(serveConnection, pipe, onRequest).detach();
        } catch (const std::system_error&) {
            ::CloseHandle(pipe);
        }
    }
}

} // namespace

std::wstring defaultName() {
    std::wstring user = WindowsUser::sidText();
    if (user.empty())
        user = WindowsUser::name();
    return user.empty() ? std::wstring() : L"\\\\.\\pipe\\Tavlin-command-" + user;
}

bool serve(const std::wstring& name, Request onRequest) {
    const std::wstring sid = WindowsUser::sidText();
    if (name.empty() || sid.empty())
        return false;
    // Full access for this user, none for anyone else: the default list would let every
    // user of the machine read from the pipe.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring sddl = L"D:P(A;;GA;;;" + sid + L")";
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                &descriptor, nullptr))
        return false;
    std::shared_ptr<void> security(descriptor, [](void* d) { ::LocalFree(d); });
    // The first instance proves that no other program holds the name: a pipe that someone else
    // made first makes this fail, where a plain instance would join it.
    HANDLE first = makeInstance(name, descriptor, FILE_FLAG_FIRST_PIPE_INSTANCE);
    if (first == INVALID_HANDLE_VALUE)
        return false;
    // The thread ends with the process, waiting for a connection most of the time.
    try {
        std::thread([name, onRequest = std::move(onRequest), security, first] {
            listen(name, onRequest, security, first);
        }).detach();
    } catch (const std::system_error&) {
        ::CloseHandle(first);
        return false;
    }
    return true;
}

Answer ask(const std::wstring& name, const std::string& request, unsigned long silenceMs,
           const std::function<bool(const std::string& answer)>& complete) {
    Answer answer;
    if (name.empty())
        return answer;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 2 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
        // The program may identify the command, never act as it.
        pipe = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                             nullptr);
        if (pipe != INVALID_HANDLE_VALUE)
            break;
        const DWORD error = ::GetLastError();
        // The program's own pipe lets its user in: one that does not is someone else's.
        if (error == ERROR_ACCESS_DENIED) {
            answer.reached = Reached::OtherUser;
            return answer;
        }
        if (error != ERROR_PIPE_BUSY || !::WaitNamedPipeW(name.c_str(), BusyWaitMs))
            return answer;
    }
    if (pipe == INVALID_HANDLE_VALUE)
        return answer;
    const Handle owner(pipe, &::CloseHandle);
    // Whoever made the pipe could forge the answer: only a program of this user is asked.
    if (WindowsUser::pipeServerUser(pipe) != WindowsUser::Match::Same) {
        answer.reached = Reached::OtherUser;
        return answer;
    }
    if (writeAll(pipe, request, silenceMs) != Io::Done)
        return answer;
    char buffer[BufferBytes];
    for (;;) {
        if (complete(answer.bytes)) {
            answer.reached = Reached::Answered;
            return answer;
        }
        DWORD read = 0;
        switch (readSome(pipe, buffer, sizeof buffer, silenceMs, read)) {
        case Io::Done:
            answer.bytes.append(buffer, read);
            break;
        case Io::Closed:
            answer.reached = Reached::Answered;
            return answer;
        case Io::TimedOut:
            answer.reached = Reached::Silent;
            return answer;
        }
    }
}

} // namespace tavlin::WindowsCommandPipe
