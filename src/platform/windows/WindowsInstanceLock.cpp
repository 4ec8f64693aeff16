#include "WindowsInstanceLock.h"

#include "WindowsUser.h"

#include <utility>

#include <windows.h>

namespace tavlin {

std::wstring WindowsInstanceLock::defaultMutexName() {
    // Neither a SID nor a user name holds a backslash, the one character a name may not have
    // after its namespace.
    std::wstring user = WindowsUser::sidText();
    if (user.empty())
        user = WindowsUser::name();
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
