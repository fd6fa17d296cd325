#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

/** A wake-up call for one waiting thread, with microsecond time-outs.

    notify() may be called from any thread and never waits for the sleeper; a notification
    given while nobody waits ends the next wait at once. Each wait consumes the notification.
*/
class WakeSignal
{
public:
    void notify()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            signalled = true;
        }
        condition.notify_one();
    }

    /** Waits until notified or until the time-out has passed. */
    void waitFor (std::chrono::microseconds timeout)
    {
        std::unique_lock<std::mutex> lock (mutex);
        condition.wait_for (lock, timeout, [this] { return signalled; });
        signalled = false;
    }

    void reset()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        signalled = false;
    }

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool signalled = false;
};
