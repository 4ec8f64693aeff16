#pragma once

#include "InstanceLock.h"

#include <QLockFile>
#include <QString>

namespace tavlin {

/// One Tavlin per user: a lock file in the user's runtime folder (RuntimeFolder), which only
/// that user can write, so no other user can block it and no fixed path in /tmp is shared.
class LinuxInstanceLock final : public InstanceLock {
public:
    /// The lock file the program uses: "tavlin.lock" in the user's runtime folder, the one of
    /// the command channel's socket; empty when there is no such folder (then tryAcquire()
    /// cannot lock and says so by true, as for any folder that cannot be written).
    static QString defaultLockPath();

    explicit LinuxInstanceLock(const QString& lockPath = defaultLockPath());

    /// True when this object holds the lock (also when it already did). False only when a
    /// running process holds it. A lock left by a process that has ended, or an empty or
    /// damaged lock file that no running process holds, is taken over. When the lock file
    /// cannot be created at all (no writable folder), nothing shows that another instance runs,
    /// so the answer is true as well.
    bool tryAcquire() override;

private:
    QLockFile m_lock;
};

} // namespace tavlin
