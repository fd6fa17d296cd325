/*
 * Counts changes to the hub state under one mutex, so that threads can sleep until one happens;
 * waitUntil notes the count, tests its condition without the lock, then sleeps until the count
 * moves or the deadline passes.
 */
#include "HubStateMonitor.h"

void HubStateMonitor::notifyChange()
{
    ++changeCount;
    changed.notify_all();
}

void HubStateMonitor::waitFor (WaitingLock& waitingLock, const std::function<bool()>& predicate) const
{
    changed.wait (waitingLock, predicate);
}

bool HubStateMonitor::waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    for (;;)
    {
        uint64_t seen = 0;
        {
            const ScopedLock scopedLock (lock);
            // Noted before the test, so a change made between the test and the wait still wakes
            // this thread.
            seen = changeCount;
        }

        if (condition())
            return true;

        WaitingLock waitingLock (lock);

        if (!changed.wait_until (waitingLock, deadline, [&] { return changeCount != seen; }))
        {
            // Unlocked first because the condition takes the lock itself, and std::mutex is not
            // recursive.
            waitingLock.unlock();
            return condition();
        }
    }
}
