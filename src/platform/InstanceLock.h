#pragma once

namespace tavlin {

/// Tells whether another instance of Tavlin runs for this user.
class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    virtual ~InstanceLock() = default;

    /// Takes the lock for this process; false when another instance holds it.
    /// The lock is held until the object is destroyed or the process ends.
    virtual bool tryAcquire() = 0;
};

} // namespace tavlin
