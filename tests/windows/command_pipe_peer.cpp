// Another program at the running Tavlin's command pipe, for the end-to-end tests under Wine:
//   command_pipe_peer hold     makes the pipe's name first, as another user's program could: its
//                              one instance takes all the name allows, and its access list lets
//                              only the local system in. The instance is handed to a copy of the
//                              program that stays, and the maker ends, so whose the pipe is can no
//                              longer be told: Wine runs every program as one user, and this is
//                              as near as it comes to a pipe of another user's.
//   command_pipe_peer silent   sends a request to the running Tavlin and never reads the answer
// Prints "ready" once in place; then the maker of `hold` ends, and `silent` stays until ended.
#include "WindowsCommandPipe.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include <sddl.h>

namespace {

HANDLE holdName(const std::wstring& name) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;GA;;;SY)", SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return INVALID_HANDLE_VALUE;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, TRUE};
    HANDLE pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, &attributes);
    LocalFree(descriptor);
    return pipe;
}

/// Starts a copy of this program that inherits the pipe and stays.
bool handOver() {
    wchar_t self[MAX_PATH] = {};
    if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0)
        return false;
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" keep";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

HANDLE askAndNeverRead(const std::wstring& name) {
    // The program may still be starting: its pipe comes once it has.
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 150 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
        pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
        if (pipe == INVALID_HANDLE_VALUE)
            Sleep(200);
    }
    if (pipe == INVALID_HANDLE_VALUE)
        return pipe;
    const char request[] = "free 0\n";
    DWORD written = 0;
    if (!WriteFile(pipe, request, sizeof request - 1, &written, nullptr)) {
        CloseHandle(pipe);
        return INVALID_HANDLE_VALUE;
    }
    return pipe;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::wstring name = tavlin::WindowsCommandPipe::defaultName();
    if (argc != 2 || name.empty()) {
        std::fprintf(stderr, "usage: command_pipe_peer hold|silent\n");
        return 2;
    }
    if (std::strcmp(argv[1], "keep") == 0)
        Sleep(INFINITE);
    const bool hold = std::strcmp(argv[1], "hold") == 0;
    const HANDLE pipe = hold ? holdName(name) : askAndNeverRead(name);
    if (pipe == INVALID_HANDLE_VALUE || (hold && !handOver())) {
        std::fprintf(stderr, "command_pipe_peer: error %lu\n", GetLastError());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    if (!hold)
        Sleep(INFINITE);
    return 0;
}
