#pragma once

#include "hub/ControlSync.h"
#include "hub/FrameQueue.h"
#include "hub/HubAddress.h"
#include "hub/HubLinkState.h"
#include "hub/HubLinkTimings.h"
#include "hub/HubProtocol.h"

#include <Poco/Activity.h>
#include <Poco/Clock.h>
#include <Poco/ThreadPool.h>

#include <array>
#include <atomic>

/** The send side of the hub link: the queue of frames waiting to go, and the send thread.

    The send thread connects, registers with "PLUG" at once on every new connection (and again
    every 5 s until the hub echoes it), writes queued frames in batches of up to ten with a 5 ms
    gathering window, and writes a "PING" when the queue has been idle for a second. When idle
    it sleeps until a frame is queued, the gathering window ends or the next keep-alive is due.

    Control values go through a ControlSync: a change that has been overtaken by a newer value
    is not written, every value at once is read when it is written, and a change the queue had
    no room for is made good by writing every value at the next flush.
*/
class HubSender
{
public:
    HubSender (HubLinkState& link, HubAddress& address, const HubLinkTimings& timings);

    /** Any thread, without waiting or allocating; see MasterCommunicator::enqueue. */
    bool enqueue (const uint8_t* frame, uint16_t length);

    /** Any thread, without waiting or allocating; see MasterCommunicator. */
    bool sendControl (uint8_t controlId, uint16_t value);
    void noteControl (uint8_t controlId, uint16_t value) noexcept { controls.update (controlId, value); }
    void sendAllControls() noexcept;

    /** Any thread: control changes the queue had no room for, and sets of every value written. */
    uint32_t getNumControlsRefused() const noexcept { return numControlsRefused.load(); }
    uint32_t getNumFullSetsWritten() const noexcept { return numFullSetsWritten.load(); }

    /** The owner's, while it starts or stops the link. */
    void start (Poco::ThreadPool& pool) { sendActivity.start (pool); }
    void requestStop() { sendActivity.stop(); }
    void waitUntilStopped() { sendActivity.wait(); }

private:
    void sendLoop();
    void sendPass();
    void connect();
    std::shared_ptr<HubReturnSignal> findReturnSignal (const std::string& hubAddress);
    void writeRegistration();
    void writeKeepAlive();
    void flush();
    size_t copyFrames (int firstFrame, int maxFrames, int& numFrames, size_t offset = 0);
    bool write (const uint8_t* bytes, size_t size);
    int getNumWaiting() const noexcept;
    void idle (int numQueued);
    Poco::Clock::ClockDiff getIdleWait (int numQueued) const;

    HubLinkState& link;
    HubAddress& address;
    const HubLinkTimings timings;

    FrameQueue sendQueue;
    ControlSync controls;
    std::atomic<uint32_t> numControlsRefused { 0 };
    std::atomic<uint32_t> numFullSetsWritten { 0 };

    Poco::Activity<HubSender> sendActivity { this, &HubSender::sendLoop };

    // Send thread only. The times are monotonic, so that setting the system clock changes no pace.
    HubLinkState::Connection sendConnection;
    std::shared_ptr<HubReturnSignal> returnSignal; // shared with the other links to the same hub
    std::string returnSignalAddress;
    Poco::Clock lastRegistrationTime;
    Poco::Clock lastKeepAliveTime;
    Poco::Clock lastFlushTime;
    std::array<uint8_t, 11 * HubProtocol::maxFrameSize> flushBuffer; // ten frames and every value

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HubSender)
};
