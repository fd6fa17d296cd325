#pragma once

#include "hub/FrameQueue.h"
#include "hub/FrameReassembler.h"
#include "hub/HubLinkTimings.h"
#include "hub/HubProtocol.h"
#include "hub/PvnCommunicationMessageHandler.h"
#include "hub/WakeSignal.h"

#include <Poco/Activity.h>
#include <Poco/Clock.h>
#include <Poco/Event.h>
#include <Poco/Mutex.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/ThreadPool.h>

#include <array>
#include <atomic>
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

    Each connection attempt gets a socket of its own, shared by the two threads. Only a
    shutdown reaches across threads; the socket is closed when neither thread holds it any more.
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

    bool isRegistered() const noexcept { return registered; }
    bool isConnected() const noexcept { return connected; }

private:
    struct Connection
    {
        Poco::Net::StreamSocket socket;
        uint32_t number = 0;
    };

    void stopThreads();

    // Send thread
    void sendLoop();
    void sendPass();
    void connect();
    bool publishAttempt (const Poco::Net::StreamSocket& attempt, uint32_t& number);
    bool acceptConnection (uint32_t number);
    Poco::Net::SocketAddress getHubSocketAddress();
    void writeRegistration();
    void writeKeepAlive();
    void flush();
    bool write (const uint8_t* bytes, size_t size);
    void idle (int numQueued);
    Poco::Clock::ClockDiff getIdleWait (int numQueued) const;

    // Receive thread
    void receiveLoop();
    void handleBlock (const uint8_t* block, int size, uint32_t connection);
    bool takeRegistration (CommandBatch& commands) const;
    bool acknowledgeRegistration (uint32_t connection);

    // Either thread
    Connection getCurrentConnection();
    void handleConnectionError (uint32_t connection);

    Poco::ThreadPool threadPool { 2, 8, 60 };
    PvnCommunicationMessageHandler& handler;
    const int port;
    const HubLinkTimings timings;
    Poco::FastMutex lifecycleLock; // serialises start() and stop()

    Poco::FastMutex addressLock;
    std::string hubAddress { "127.0.0.1" };

    // Written by start() before the threads run.
    std::string registrationName;
    uint16_t clientId = 0;

    FrameQueue sendQueue;
    std::atomic<bool> controlsDropped { false }; // a control frame found the queue full
    Poco::Event wakeEvent { Poco::Event::EVENT_MANUALRESET };
    Poco::Event connectedEvent { Poco::Event::EVENT_AUTORESET }; // wakes the receive thread
    WakeSignal sendSignal;

    Poco::FastMutex socketLock;
    Poco::Net::StreamSocket socket; // the current attempt or connection, guarded by socketLock
    uint32_t connectionNumber = 0;  // guarded by socketLock

    Poco::Activity<MasterCommunicator> sendActivity { this, &MasterCommunicator::sendLoop };
    Poco::Activity<MasterCommunicator> receiveActivity { this, &MasterCommunicator::receiveLoop };

    // Send thread only. The times are monotonic, so that setting the system clock changes no pace.
    Connection sendConnection;
    Poco::Clock lastRegistrationTime;
    Poco::Clock lastKeepAliveTime;
    Poco::Clock lastFlushTime;
    std::array<uint8_t, 10 * HubProtocol::maxFrameSize> flushBuffer;

    // Receive thread only.
    FrameReassembler receivedStream;
    uint32_t streamConnection = 0; // the connection whose bytes receivedStream holds

    std::atomic<bool> registered { false };
    std::atomic<bool> connected { false };
    std::atomic<bool> stopping { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterCommunicator)
};
