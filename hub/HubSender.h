#pragma once

#include "hub/FrameQueue.h"
#include "hub/HubAddress.h"
#include "hub/HubLinkState.h"
#include "hub/HubLinkTimings.h"
#include "hub/HubProtocol.h"
#include "hub/PvnCommunicationMessageHandler.h"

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
    Control frames refused because the queue was full are made good: once the queue has room,
    the handler is asked to send all controls again.
*/
class HubSender
{
public:
    HubSender (HubLinkState& link, HubAddress& address, PvnCommunicationMessageHandler& handler,
               const HubLinkTimings& timings);

    /** Any thread, without waiting or allocating; see MasterCommunicator::enqueue. */
    bool enqueue (const uint8_t* frame, uint16_t length);

    /** Any thread; see MasterCommunicator::enqueueControls. */
    bool enqueueControls (const uint8_t* frame, uint16_t length);

    /** The owner's, while it starts or stops the link. */
    void start (Poco::ThreadPool& pool) { sendActivity.start (pool); }
    void requestStop() { sendActivity.stop(); }
    void waitUntilStopped() { sendActivity.wait(); }

private:
    void sendLoop();
    void sendPass();
    void connect();
    void writeRegistration();
    void writeKeepAlive();
    void flush();
    bool write (const uint8_t* bytes, size_t size);
    void idle (int numQueued);
    Poco::Clock::ClockDiff getIdleWait (int numQueued) const;

    HubLinkState& link;
    HubAddress& address;
    PvnCommunicationMessageHandler& handler;
    const HubLinkTimings timings;

    FrameQueue sendQueue;
    std::atomic<bool> controlsDropped { false }; // a control frame found the queue full

    Poco::Activity<HubSender> sendActivity { this, &HubSender::sendLoop };

    // Send thread only. The times are monotonic, so that setting the system clock changes no pace.
    HubLinkState::Connection sendConnection;
    Poco::Clock lastRegistrationTime;
    Poco::Clock lastKeepAliveTime;
    Poco::Clock lastFlushTime;
    std::array<uint8_t, 10 * HubProtocol::maxFrameSize> flushBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HubSender)
};
