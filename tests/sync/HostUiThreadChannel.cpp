/*
 * A thread standing in for a host's UI thread. It sleeps on a condition variable until delivery is
 * wanted, a due time has passed, or it is quitting, and then calls gestures.deliver with the lock
 * released. The destructor sets quitting under the lock, wakes the thread and joins it.
 */
#include "sync/HostUiThreadChannel.h"

HostUiThreadChannel::HostUiThreadChannel (HardwareGestures& gesturesToDeliver)
    : gestures (gesturesToDeliver),
      thread ([this] { run(); })
{
}

HostUiThreadChannel::~HostUiThreadChannel()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        quitting = true;
    }

    changed.notify_all();
    thread.join();
}

void HostUiThreadChannel::requestDelivery() noexcept
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        wanted = true;
    }

    changed.notify_all();
}

void HostUiThreadChannel::requestDeliveryAfter (std::chrono::milliseconds delay)
{
    const std::lock_guard<std::mutex> guard (lock);
    // A delay of zero or less clears any pending due time instead of setting one.
    due = delay.count() > 0 ? std::optional<Clock::time_point> (Clock::now() + delay) : std::nullopt;
}

void HostUiThreadChannel::run()
{
    std::unique_lock<std::mutex> guard (lock);

    while (!quitting)
    {
        const auto isCalled = [this]
        {
            return quitting || wanted || (due && Clock::now() >= *due);
        };

        if (due)
            changed.wait_until (guard, *due, isCalled);
        else
            changed.wait (guard, isCalled);

        // wait_until also returns when the old deadline passes, even if no delivery is called for,
        // so the condition is checked again and the loop waits once more.
        if (quitting || !isCalled())
            continue;

        // The request is cleared before unlocking, so a request made while deliver runs is kept
        // for the next round.
        wanted = false;
        due.reset();
        guard.unlock();
        gestures.deliver (Clock::now());
        guard.lock();
    }
}
