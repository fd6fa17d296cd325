#pragma once

#include "hub/HubAddress.h"
#include "hub/HubLinkState.h"
#include "hub/HubLinkTimings.h"
#include "hub/HubProtocol.h"
#include "hub/HubReceiver.h"
#include "hub/HubSender.h"
#include "hub/PvnCommunicationMessageHandler.h"

#include <Poco/Mutex.h>
#include <Poco/ThreadPool.h>

#include <string>

/** Keeps one plug-in instance connected to the hardware hub.

    Two activities run on the communicator's own thread pool. The send thread connects,
    registers with "PLUG" at once on every new connection (and again every 5 s until the hub
    echoes it), writes queued frames in batches of up to ten with a 5 ms gathering window, and
    writes a "PING" when the queue has been idle for a second. The receive thread decodes the
    hub's byte stream, recognises the echo of the registration and hands everything else to
    the handler. After any failure, including a connection over which nothing could be
    delivered for 5 s, the connection is closed, state 0 is reported and the send thread
    connects again. Control frames refused because the queue was full are made good: once the
    queue has room, the handler is asked to send all controls again.

    An idle communicator sleeps: the send thread waits for a frame to be queued, for the end of
    the gathering window or for the next keep-alive, and the receive thread blocks in its read.
    The times are those of HubLinkTimings.

    The send side is HubSender, the receive side HubReceiver, and what they share HubLinkState;
    the communicator owns them and their threads, and starts and stops them.
*/
class MasterCommunicator
{
public:
    /** The port and timings are the hub's and the product's; others are only for tests. */
    explicit MasterCommunicator (PvnCommunicationMessageHandler& handler, int port = HubProtocol::defaultPort,
                                 const HubLinkTimings& timings = {});
    ~MasterCommunicator();

    /** Any thread. Takes effect at the next connection attempt. */
    void setHubAddress (const std::string& ipv4Address);

    /** Any thread. Starts both threads under the registration name and client id; restarts them
        if running. Never call it, nor stop(), from inside the handler's callbacks.
    */
    void start (const std::string& name, uint16_t clientId);

    /** Any thread. Ends both threads and the connection, and returns when they have ended; a
        connection that was up is reported lost (state 0) on one of the threads before they end.
    */
    void stop();

    /** Any thread. Copies one frame into the send queue, without waiting and without allocating.
        Returns false, dropping the frame, when not connected, when the length is 0 or above
        1024, or when the queue is full.
    */
    bool enqueue (const uint8_t* frame, uint16_t length);

    /** Any thread, as enqueue, for frames that carry control values: when the queue is full,
        the loss is remembered, and the handler's controlsDropped follows once it has room.
    */
    bool enqueueControls (const uint8_t* frame, uint16_t length);

    bool isRegistered() const noexcept { return link.isRegistered(); }
    bool isConnected() const noexcept { return link.isConnected(); }

private:
    void stopThreads();

    Poco::ThreadPool threadPool { 2, 8, 60 };
    Poco::FastMutex lifecycleLock; // serialises start() and stop()

    HubAddress address;
    HubLinkState link;
    HubSender sender;
    HubReceiver receiver;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterCommunicator)
};
