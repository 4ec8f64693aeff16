#include "WindowsUser.h"

#include <memory>
#include <vector>

#include <windows.h>

#include <sddl.h>

namespace tavlin::WindowsUser {

namespace {

using Handle = std::unique_ptr<void, decltype(&::CloseHandle)>;

/// The TOKEN_USER of `process`'s token; empty when it cannot be read. A vector of pointers
/// keeps the buffer aligned for the pointers that TOKEN_USER holds.
std::vector<void*> tokenUser(HANDLE process) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    const Handle tokenOwner(token, &::CloseHandle);
    DWORD bytes = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &bytes);
    if (bytes == 0)
        return {};
    std::vector<void*> buffer((bytes + sizeof(void*) - 1) / sizeof(void*));
    if (!::GetTokenInformation(token, TokenUser, buffer.data(), bytes, &bytes))
        return {};
    return buffer;
}

PSID userOf(std::vector<void*>& tokenUser) {
    return tokenUser.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid;
}

} // namespace

std::wstring sidText() {
    std::vector<void*> user = tokenUser(::GetCurrentProcess());
    wchar_t* text = nullptr;
    if (!userOf(user) || !::ConvertSidToStringSidW(userOf(user), &text))
        return {};
    std::wstring sid(text);
    ::LocalFree(text);
    return sid;
}

std::wstring name() {
    wchar_t user[257] = {}; // UNLEN + 1
    DWORD length = sizeof user / sizeof user[0];
    return ::GetUserNameW(user, &length) ? std::wstring(user) : std::wstring();
}

Match compareSids(const void* sid, const void* own) {
    const PSID a = const_cast<void*>(sid);
    const PSID b = const_cast<void*>(own);
    if (!a || !b || !::IsValidSid(a) || !::IsValidSid(b))
        return Match::Unreadable;
    return ::EqualSid(a, b) ? Match::Same : Match::Other;
}

Match processUser(unsigned long processId) {
    // Limited information is all that a token query needs, and all that a process of another
    // user may grant.
    const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId),
                         &::CloseHandle);
    if (!process)
        return Match::Unreadable;
    return handleUser(process.get());
}

Match handleUser(void* process) {
    std::vector<void*> theirs = tokenUser(process);
    std::vector<void*> own = tokenUser(::GetCurrentProcess());
    return compareSids(userOf(theirs), userOf(own));
}

Match pipeServerUser(void* pipe) {
    ULONG processId = 0;
    if (!::GetNamedPipeServerProcessId(pipe, &processId))
        return Match::Unreadable;
    return processUser(processId);
}

} // namespace tavlin::WindowsUser
