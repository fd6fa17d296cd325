#pragma once

#include "hub/HubReturnSignal.h"
#include "hub/PvnCommunicationMessageHandler.h"
#include "hub/WakeSignal.h"

#include <Poco/Event.h>
#include <Poco/Mutex.h>
#include <Poco/Net/StreamSocket.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

/** What the communicator's two threads and its owner share about the link to the hub: the
    registration, which connection is current and how far it got, and the signals that wake
    the threads.

    Each connection attempt gets a socket of its own and a number. A thread that saw a
    connection fail ends it only while it is still the current one, so that a later connection
    is never ended by mistake. Only a shutdown reaches across threads; the socket is closed when
    neither thread holds it any more.
*/
class HubLinkState
{
public:
    /** A connection attempt's socket and number, as one thread holds it. */
    struct Connection
    {
        Poco::Net::StreamSocket socket;
        uint32_t number = 0;
    };

    explicit HubLinkState (PvnCommunicationMessageHandler& handler);

    /** Owner, while no thread runs: the registration to send, every flag and signal cleared. */
    void reset (const std::string& name, uint16_t clientId);

    /** Owner. Marks the link stopping, wakes both threads and shuts the current socket down,
        which ends a blocking read or write.
    */
    void beginStopping();

    /** Owner, once both threads have ended: lets the last socket go. */
    void releaseSocket();

    // Send thread
    /** Makes a new attempt's socket the current one, so that stop() can cut it short, and
        numbers it; false when stopping. */
    bool publishAttempt (const Poco::Net::StreamSocket& attempt, uint32_t& number);
    /** The attempt connected: marks the link connected and wakes the receive thread; false when
        the attempt is no longer current or the link is stopping. */
    bool acceptConnection (uint32_t number);
    /** After a failed attempt: shuts its socket down and, unless stopping, pauses; stop() ends
        the pause, and so does another link's connection to the same hub, made since the signal
        counted numConnectionsSeen, when the signal is given. */
    void abandonAttempt (std::chrono::milliseconds pause, const std::shared_ptr<HubReturnSignal>& returns,
                         uint64_t numConnectionsSeen);

    /** Any thread: bytes written to the current connection that have not left for the hub yet;
        0 while not connected. */
    int getNumBytesUnsent();

    /** Any thread: connection attempts that failed so far. */
    uint32_t getNumFailedAttempts() const noexcept { return numFailedAttempts; }
    /** Sleeps until woken or until the time-out. */
    void waitForWork (std::chrono::microseconds timeout) noexcept { sendSignal.waitFor (timeout); }

    // Receive thread
    /** Sleeps until a connection is made, stop() is called or the time-out passes. */
    void waitForConnection (long timeoutMs) { connectedEvent.tryWait (timeoutMs); }
    /** Marks the connection registered; true only the first time, and only while it is current. */
    bool acknowledgeRegistration (uint32_t connection);

    /** Receive thread: the current connection, once it is connected; false while it is not,
        so that a read never starts on an attempt that is still connecting. */
    bool getConnectedConnection (Connection& connection);

    // Either thread
    /** Ends the connection while it is still the current one, and then reports state 0 to the
        handler on the calling thread. */
    void handleConnectionError (uint32_t connection);

    /** Any thread: shuts the current connection down, if there is one. The link's own threads
        then find it ended and report it lost, in order with what they read and write: a report
        made on another thread could reach the handler after the next connection's first news.
    */
    void shutDownConnection();

    /** Receive thread, as it ends: ends the current connection, if there is one, and reports it lost. */
    void endCurrentConnection();

    /** Any thread, without waiting: the send thread has something new to look at. */
    void wakeSender() noexcept { sendSignal.notify(); }

    const std::string& getRegistrationName() const noexcept { return registrationName; }
    uint16_t getClientId() const noexcept { return clientId; }

    bool isRegistered() const noexcept { return registered; }
    bool isConnected() const noexcept { return connected; }
    bool isStopping() const noexcept { return stopping; }

private:
    PvnCommunicationMessageHandler& handler;

    // Written by reset() before the threads run.
    std::string registrationName;
    uint16_t clientId = 0;

    Poco::Event wakeEvent { Poco::Event::EVENT_MANUALRESET };
    Poco::Event connectedEvent { Poco::Event::EVENT_AUTORESET }; // wakes the receive thread
    WakeSignal sendSignal;

    Poco::FastMutex socketLock;
    Poco::Net::StreamSocket socket;             // the current attempt or connection, guarded by socketLock
    uint32_t connectionNumber = 0;              // guarded by socketLock
    std::shared_ptr<HubReturnSignal> pausingOn; // guarded by socketLock: the pause under way

    std::atomic<bool> registered { false };
    std::atomic<bool> connected { false };
    std::atomic<bool> stopping { true };
    std::atomic<uint32_t> numFailedAttempts { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HubLinkState)
};
