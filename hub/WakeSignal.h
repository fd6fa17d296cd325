#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>

#include <semaphore.h>

/** A wake-up call for one waiting thread, with microsecond time-outs.

    notify() may be called from any thread, the audio thread included: it never waits, never
    allocates, and makes a system call only to wake a thread that is asleep in waitFor (one
    sem_post). A notification given while nobody waits ends the next wait at once; each wait
    consumes the notification. waitFor and reset belong to the one waiting thread, and the
    wait is measured on the monotonic clock, so setting the system clock changes nothing.
*/
class WakeSignal
{
public:
    WakeSignal() noexcept { sem_init (&semaphore, 0, 0); }
    ~WakeSignal() { sem_destroy (&semaphore); }

    void notify() noexcept
    {
        if (!pending.exchange (true, std::memory_order_acq_rel))
            sem_post (&semaphore);
    }

    /** Waits until notified or until the time-out has passed. */
    void waitFor (std::chrono::microseconds timeout) noexcept
    {
        if (!pending.load (std::memory_order_acquire))
        {
            const auto deadline = deadlineAfter (timeout);

            while (sem_clockwait (&semaphore, CLOCK_MONOTONIC, &deadline) != 0 && errno == EINTR)
            {
            }
        }

        reset();
    }

    void reset() noexcept
    {
        pending.exchange (false, std::memory_order_acq_rel);

        while (sem_trywait (&semaphore) == 0)
        {
        }
    }

private:
    static timespec deadlineAfter (std::chrono::microseconds timeout) noexcept
    {
        timespec now {};
        clock_gettime (CLOCK_MONOTONIC, &now);
        const auto nanoseconds = (long long) now.tv_nsec + (long long) timeout.count() * 1000;
        return { now.tv_sec + (time_t) (nanoseconds / 1000000000), (long) (nanoseconds % 1000000000) };
    }

    sem_t semaphore;
    std::atomic<bool> pending { false };

    WakeSignal (const WakeSignal&) = delete;
    WakeSignal& operator= (const WakeSignal&) = delete;
};
