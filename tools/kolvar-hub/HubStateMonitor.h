#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

/** The lock that guards a hub's units and clients, and a count of their changes that other
    threads can wait on.
*/
class HubStateMonitor
{
public:
    using ScopedLock = std::lock_guard<std::mutex>;
    using WaitingLock = std::unique_lock<std::mutex>;

    std::mutex& getLock() const noexcept { return lock; }

    /** With the lock held: wakes everyone waiting for a change. */
    void notifyChange();

    /** With the lock held in waitingLock: waits until the predicate, checked after each
        change, holds.
    */
    void waitFor (WaitingLock& waitingLock, const std::function<bool()>& predicate) const;

    /** Without the lock: waits until the condition, checked after each change, holds. The
        condition takes the lock itself as it needs.
    */
    bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    uint64_t changeCount = 0;
};
