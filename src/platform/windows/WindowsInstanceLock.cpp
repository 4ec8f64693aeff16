#include "WindowsInstanceLock.h"

#include <memory>
#include <utility>
#include <vector>

#include <windows.h>

#include <sddl.h>

namespace tavlin {

namespace {

// The SID of the user that runs this process, as text; empty when it cannot be read.
std::wstring userSidText() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    const std::unique_ptr<void, decltype(&::CloseHandle)> tokenOwner(token, &::CloseHandle);
    DWORD bytes = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &bytes);
    if (bytes == 0)
        return {};
    // TOKEN_USER holds pointers; a vector of pointers keeps the buffer aligned for them.
    std::vector<void*> buffer((bytes + sizeof(void*) - 1) / sizeof(void*));
    if (!::GetTokenInformation(token, TokenUser, buffer.data(), bytes, &bytes))
        return {};
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return {};
    std::wstring sid(text);
    ::LocalFree(text);
    return sid;
}

// The user's logon name; empty when it cannot be read.
std::wstring userName() {
    wchar_t name[257] = {}; // UNLEN + 1
    DWORD length = sizeof name / sizeof name[0];
    return ::GetUserNameW(name, &length) ? std::wstring(name) : std::wstring();
}

} // namespace

std::wstring WindowsInstanceLock::defaultMutexName() {
    // Neither a SID nor a user name holds a backslash, the one character a name may not have
    // after its namespace.
    std::wstring user = userSidText();
    if (user.empty())
        user = userName();
    return user.empty() ? std::wstring(L"Local\\Tavlin") : L"Local\\Tavlin-" + user;
}

WindowsInstanceLock::WindowsInstanceLock(std::wstring mutexName) : m_name(std::move(mutexName)) {}

WindowsInstanceLock::~WindowsInstanceLock() {
    if (m_mutex)
        ::CloseHandle(m_mutex);
}

bool WindowsInstanceLock::tryAcquire() {
    if (m_mutex)
        return true;
    // The mutex is never waited for: its existence is the lock. The error is cleared first
    // because only "already exists" is reported on success.
    ::SetLastError(ERROR_SUCCESS);
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, m_name.c_str());
    const DWORD error = ::GetLastError();
    if (!mutex)
        return error != ERROR_ACCESS_DENIED;
    if (error == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return false;
    }
    m_mutex = mutex;
    return true;
}

} // namespace tavlin
