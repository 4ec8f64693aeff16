#include "LinuxInstanceLock.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

namespace tavlin {

QString LinuxInstanceLock::defaultLockPath() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/tavlin.lock");
    // The temporary folder is shared by all users: the user id keeps one user's lock from
    // refusing another user's Tavlin.
    return QDir::tempPath() + QStringLiteral("/tavlin-%1.lock").arg(::getuid());
}

LinuxInstanceLock::LinuxInstanceLock(const QString& lockPath) : m_lock(lockPath) {
    // Tavlin holds its lock for as long as it runs, so the age of a lock file says nothing;
    // a lock counts as stale only when the process that wrote it has ended.
    m_lock.setStaleLockTime(0);
}

bool LinuxInstanceLock::tryAcquire() {
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return true;
    // No lock file could be made at all (no writable folder): nothing shows that another
    // instance runs, and refusing would keep Tavlin from ever starting.
    if (m_lock.error() != QLockFile::LockFailedError)
        return true;
    // A lock file without a readable owner (a process that ended while writing it) is never
    // judged stale by QLockFile once ages are off. Removing it is safe: the removal fails while
    // a running holder keeps its native lock on the file.
    if (!m_lock.getLockInfo(nullptr, nullptr, nullptr) && m_lock.removeStaleLockFile())
        return m_lock.tryLock(0);
    return false;
}

} // namespace tavlin
