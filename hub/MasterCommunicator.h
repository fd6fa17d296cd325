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
    connects again. Control values are numbered, so that none overtakes a newer one on its way,
    and one that the queue had no room for is made good by sending every value (ControlSync).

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

    /** Any thread: from the next connection attempt on, the send thread asks the source for the
        address at each attempt (see HubAddress). */
    void setHubAddressSource (HubAddress::Source source);

    /** Any thread. Starts both threads under the registration name and client id; restarts them
        if running. Never call it, nor stop(), from inside the handler's callbacks.
    */
    void start (const std::string& name, uint16_t clientId);

    /** Any thread. Ends both threads and the connection, and returns when they have ended; a
        connection that was up is reported lost (state 0) on one of the threads before they end.
    */
    void stop();

    /** Any thread. Ends the current connection, if any, as a failure would: the link's threads
        report state 0 and the send thread connects again at once, without the pause that follows
        a failed attempt.
    */
    void reconnect() { link.shutDownConnection(); }

    /** Any thread. Copies one frame into the send queue, without waiting and without allocating.
        Returns false, dropping the frame, when not connected, when the length is 0 or above
        1024, or when the queue is full.
    */
    bool enqueue (const uint8_t* frame, uint16_t length);

    /** Any thread, the audio thread included, without waiting or allocating: a control has a
        new value, to be sent as one "CTRL" frame. Returns false when not connected, and when the
        queue had no room; then the next write carries every control's newest value instead.
    */
    bool sendControl (uint8_t controlId, uint16_t value) { return sender.sendControl (controlId, value); }

    /** Any thread, as sendControl, for a value that is not to be sent on its own: the next set of
        every value carries it. */
    void noteControl (uint8_t controlId, uint16_t value) noexcept { sender.noteControl (controlId, value); }

    /** Any thread, the audio thread included: the next write carries every control's newest
        value, read when it is written, in one frame. Dropped when the connection is lost first. */
    void sendAllControls() noexcept { sender.sendAllControls(); }

    /** Any thread: control changes the queue had no room for, and sets of every value written. */
    uint32_t getNumControlsRefused() const noexcept { return sender.getNumControlsRefused(); }
    uint32_t getNumFullSetsWritten() const noexcept { return sender.getNumFullSetsWritten(); }

    /** Any thread: bytes written to the hub that have not left yet, as when it stops reading. */
    int getNumBytesUnsent() { return link.getNumBytesUnsent(); }

    /** Any thread: connection attempts that failed so far. */
    uint32_t getNumFailedAttempts() const noexcept { return link.getNumFailedAttempts(); }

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
