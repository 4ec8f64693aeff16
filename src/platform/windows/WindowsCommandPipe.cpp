#include "WindowsCommandPipe.h"

#include "WindowsUser.h"

#include <algorithm>
#include <memory>
#include <thread>

#include <windows.h>

#include <sddl.h>

namespace tavlin::WindowsCommandPipe {

namespace {

constexpr DWORD BufferBytes = 4096;
/// A request is one short line; anything longer is no request.
constexpr std::size_t MaxRequest = 256;
/// How long a command waits for a pipe instance that is busy with another command.
constexpr DWORD BusyWaitMs = 2000;

/// One connection of the server's; closed when the last reply to it is gone.
struct Connection {
    HANDLE pipe;
    ~Connection() {
        ::FlushFileBuffers(pipe);
        ::DisconnectNamedPipe(pipe);
        ::CloseHandle(pipe);
    }
};

bool writeAll(HANDLE pipe, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 65536));
        if (!::WriteFile(pipe, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

/// The request line, read up to its line end; empty when the caller sent none.
std::optional<std::string> readLine(HANDLE pipe) {
    std::string line;
    char c = 0;
    DWORD read = 0;
    while (line.size() < MaxRequest && ::ReadFile(pipe, &c, 1, &read, nullptr) && read == 1) {
        if (c == '\n')
            return line;
        line += c;
    }
    return std::nullopt;
}

HANDLE makeInstance(const std::wstring& name, void* security, DWORD firstFlag = 0) {
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), security, FALSE};
    return ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | firstFlag,
                              PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT |
                                  PIPE_REJECT_REMOTE_CLIENTS,
                              PIPE_UNLIMITED_INSTANCES, BufferBytes, BufferBytes, 0, &attributes);
}

/// Serves `first`, then one new instance after each connection.
void listen(const std::wstring& name, const Request& onRequest,
            const std::shared_ptr<void>& security, HANDLE first) {
    for (HANDLE pipe = first; pipe != INVALID_HANDLE_VALUE;
         pipe = makeInstance(name, security.get())) {
        const bool connected =
            ::ConnectNamedPipe(pipe, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED;
        const std::shared_ptr<Connection> connection(new Connection{pipe});
        if (!connected)
            continue;
        const auto line = readLine(pipe);
        if (!line)
            continue;
        onRequest(*line,
                  [connection](const std::string& answer) { writeAll(connection->pipe, answer); });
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
    // The first instance proves that no other program holds the name.
    HANDLE first = makeInstance(name, descriptor, FILE_FLAG_FIRST_PIPE_INSTANCE);
    if (first == INVALID_HANDLE_VALUE)
        return false;
    // The thread ends with the process, in ConnectNamedPipe most of the time.
    std::thread([name, onRequest = std::move(onRequest), security, first] {
        listen(name, onRequest, security, first);
    }).detach();
    return true;
}

std::optional<std::string> ask(const std::wstring& name, const std::string& request) {
    if (name.empty())
        return std::nullopt;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 2 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
        pipe = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE &&
            (::GetLastError() != ERROR_PIPE_BUSY || !::WaitNamedPipeW(name.c_str(), BusyWaitMs)))
            return std::nullopt;
    }
    if (pipe == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::unique_ptr<void, decltype(&::CloseHandle)> owner(pipe, &::CloseHandle);
    if (!writeAll(pipe, request))
        return std::nullopt;
    std::string answer;
    char buffer[BufferBytes];
    DWORD read = 0;
    // The program closes the connection after its answer, which may take as long as a run.
    while (::ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0)
        answer.append(buffer, read);
    return answer;
}

} // namespace tavlin::WindowsCommandPipe
