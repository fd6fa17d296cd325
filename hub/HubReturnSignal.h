#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

/** The links of one process that connect to the same hub, so that they come back together.

    A link that could not connect pauses before its next attempt. When the hub comes back, the
    first link to connect tells the others, which stop waiting out their pauses and try again at
    once: a session of many instances whose hub is switched on late is back within moments of the
    first instance, not over the span of a pause.

    Any thread; the links' send threads are the ones that wait.
*/
class HubReturnSignal
{
public:
    /** The signal shared by every link of this process that connects to that address. */
    static std::shared_ptr<HubReturnSignal> forHub (const std::string& socketAddress);

    /** A link has connected to the hub. */
    void announceConnection();

    /** How many links have connected to the hub so far: taken before an attempt, so that a
        connection made meanwhile ends the pause after it at once. */
    uint64_t getNumConnections();

    /** Wakes every waiting link, to look at shouldStop again. */
    void wakeWaiters();

    /** Waits until the time-out has passed, a link has connected since getNumConnections() gave
        numConnectionsSeen, or shouldStop returns true (asked when the wait starts and whenever it
        is woken). */
    void waitForReturn (std::chrono::milliseconds timeout, uint64_t numConnectionsSeen,
                        const std::function<bool()>& shouldStop);

private:
    std::mutex lock;
    std::condition_variable changed;
    uint64_t numConnections = 0; // guarded by lock
};
