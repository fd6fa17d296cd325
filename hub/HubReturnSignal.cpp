/*
 * Keeps one signal per hub address in a process-wide map of weak pointers, so a signal lives only
 * while some link holds it. Connections are counted under a mutex, and a condition variable wakes
 * the pausing links.
 */
#include "hub/HubReturnSignal.h"

#include <map>

std::shared_ptr<HubReturnSignal> HubReturnSignal::forHub (const std::string& socketAddress)
{
    static std::mutex registryLock;
    static std::map<std::string, std::weak_ptr<HubReturnSignal>> registry;

    const std::lock_guard<std::mutex> held (registryLock);

    // Expired entries are swept at each lookup, so addresses no longer in use do not pile up.
    for (auto entry = registry.begin(); entry != registry.end();)
        entry = entry->second.expired() ? registry.erase (entry) : std::next (entry);

    auto& entry = registry[socketAddress];
    auto signal = entry.lock();

    if (signal == nullptr)
    {
        signal = std::make_shared<HubReturnSignal>();
        entry = signal;
    }

    return signal;
}

void HubReturnSignal::announceConnection()
{
    {
        const std::lock_guard<std::mutex> held (lock);
        ++numConnections;
    }

    changed.notify_all();
}

void HubReturnSignal::wakeWaiters()
{
    // Taking the lock first: a link that has just found nothing to stop for is waiting by now.
    {
        const std::lock_guard<std::mutex> held (lock);
    }

    changed.notify_all();
}

uint64_t HubReturnSignal::getNumConnections()
{
    const std::lock_guard<std::mutex> held (lock);
    return numConnections;
}

void HubReturnSignal::waitForReturn (std::chrono::milliseconds timeout, uint64_t numConnectionsSeen,
                                     const std::function<bool()>& shouldStop)
{
    std::unique_lock<std::mutex> held (lock);
    // The predicate guards against spurious wake-ups and returns at once when a connection was
    // counted after numConnectionsSeen was taken.
    changed.wait_for (held, timeout, [&] { return numConnections != numConnectionsSeen || shouldStop(); });
}
