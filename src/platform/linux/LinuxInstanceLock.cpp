#include "LinuxInstanceLock.h"

#include "RuntimeFolder.h"

namespace tavlin {

QString LinuxInstanceLock::defaultLockPath() {
    const QString runtime = RuntimeFolder::path();
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/tavlin.lock");
}

LinuxInstanceLock::LinuxInstanceLock(const QString& lockPath) : m_lock(lockPath) {
    // Tavlin holds its lock for as long as it runs, so the age of a lock file says nothing;
    // a lock counts as stale only when the process that wrote it has ended.
    m_lock.setStaleLockTime(0);
}

bool LinuxInstanceLock::tryAcquire() {
    // No runtime folder: no place that no other user could block.
    if (m_lock.fileName().isEmpty())
        return true;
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
