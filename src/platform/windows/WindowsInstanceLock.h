#pragma once

#include "InstanceLock.h"

#include <string>

namespace tavlin {

/// One Tavlin per user and session: a named mutex in the session's own namespace ("Local\"),
/// named after the user's SID. Another user, or the same user in another session (a second
/// desktop, a remote session), runs a Tavlin of their own; nothing in a shared place can be
/// taken over by someone else. Windows drops the mutex when its last handle closes, also when
/// a process ends without cleaning up, so a lock is never left behind.
class WindowsInstanceLock final : public InstanceLock {
public:
    /// The mutex the program uses: "Local\Tavlin-" and the user's SID as text ("S-1-5-21-…"),
    /// or the user name when the SID cannot be read, or "Local\Tavlin" when neither can.
    static std::wstring defaultMutexName();

    explicit WindowsInstanceLock(std::wstring mutexName = defaultMutexName());
    /// Closes the mutex, so that the next Tavlin may start.
    ~WindowsInstanceLock() override;

    /// True when this object holds the mutex (also when it already did). False when the mutex
    /// already exists, that is another Tavlin of this user in this session holds it, or when
    /// it exists and may not be opened (a Tavlin that runs elevated). When the mutex cannot be
    /// created for any other reason nothing shows that another instance runs, so the answer is
    /// true as well.
    bool tryAcquire() override;

private:
    std::wstring m_name;
    void* m_mutex = nullptr; ///< the mutex's HANDLE while held
};

} // namespace tavlin
