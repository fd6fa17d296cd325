/*
 * Keeps the state the link's threads share: a mutex guards the socket and the connection number,
 * and atomics hold the flags read without that lock. The send thread publishes each attempt, which
 * raises the number, and then accepts or abandons it. Either thread ends a connection through
 * handleConnectionError, which acts only while the number it holds is current and connected.
 */
#include "hub/HubLinkState.h"

#include "hub/HubSocket.h"

HubLinkState::HubLinkState (PvnCommunicationMessageHandler& handlerToUse)
    : handler (handlerToUse)
{
}

void HubLinkState::reset (const std::string& name, uint16_t id)
{
    registrationName = name;
    clientId = id;
    registered = false;
    connected = false;
    stopping = false;
    // wakeEvent is manual-reset, so a set left by an earlier stop would cut every later pause
    // short if it were not cleared here.
    wakeEvent.reset();
    connectedEvent.reset();
    sendSignal.reset();
}

void HubLinkState::beginStopping()
{
    stopping = true;
    wakeEvent.set();
    connectedEvent.set();
    sendSignal.notify();

    // The shutdown happens under the lock that publishAttempt checks stopping with. An attempt
    // published earlier is shut down here, and any later attempt is refused.
    const Poco::FastMutex::ScopedLock lock (socketLock);
    HubSocket::shutDown (socket);

    if (pausingOn != nullptr)
        pausingOn->wakeWaiters();
}

void HubLinkState::releaseSocket()
{
    const Poco::FastMutex::ScopedLock lock (socketLock);
    socket = Poco::Net::StreamSocket();
}

//==============================================================================
bool HubLinkState::publishAttempt (const Poco::Net::StreamSocket& attempt, uint32_t& number)
{
    // Published before connecting, so that stop() can cut a slow attempt short.
    const Poco::FastMutex::ScopedLock lock (socketLock);

    if (stopping)
        return false;

    socket = attempt;
    // Raising the number makes every earlier number stale, so a late error from an older
    // connection is ignored.
    number = ++connectionNumber;
    return true;
}

bool HubLinkState::acceptConnection (uint32_t number)
{
    const Poco::FastMutex::ScopedLock lock (socketLock);

    if (stopping || number != connectionNumber)
        return false;

    connected = true;
    connectedEvent.set();
    return true;
}

void HubLinkState::abandonAttempt (std::chrono::milliseconds pause, const std::shared_ptr<HubReturnSignal>& returns,
                                   uint64_t numConnectionsSeen)
{
    // Given up: the system must not go on trying to connect it during the pause.
    {
        const Poco::FastMutex::ScopedLock lock (socketLock);
        HubSocket::shutDown (socket);
        // pausingOn is set under the lock beginStopping reads it with, so a stop either finds this
        // pause and wakes it or sets stopping before the wait's predicate checks it.
        pausingOn = returns;
    }

    ++numFailedAttempts;

    if (returns != nullptr)
        returns->waitForReturn (pause, numConnectionsSeen, [this] { return stopping.load(); });
    else if (!stopping)
        wakeEvent.tryWait (static_cast<long> (pause.count()));

    const Poco::FastMutex::ScopedLock lock (socketLock);
    pausingOn.reset();
}

//==============================================================================
bool HubLinkState::acknowledgeRegistration (uint32_t connection)
{
    const Poco::FastMutex::ScopedLock lock (socketLock);

    if (connection != connectionNumber || !connected)
        return false;

    // Reported once per connection, however often the hub echoes.
    return !registered.exchange (true);
}

//==============================================================================
bool HubLinkState::getConnectedConnection (Connection& connection)
{
    const Poco::FastMutex::ScopedLock lock (socketLock);

    if (!connected)
        return false;

    connection = { socket, connectionNumber };
    return true;
}

void HubLinkState::handleConnectionError (uint32_t connection)
{
    {
        const Poco::FastMutex::ScopedLock lock (socketLock);

        // Both threads may see one connection fail; a later connection is not theirs to end.
        if (connection != connectionNumber || !connected)
            return;

        connected = false;
        registered = false;
        HubSocket::shutDown (socket);
    }

    // The handler is called after the lock is released. The signal then wakes the send thread to
    // notice the lost connection.
    handler.connectionStateChanged (0);
    sendSignal.notify();
}

void HubLinkState::shutDownConnection()
{
    const Poco::FastMutex::ScopedLock lock (socketLock);

    if (connected)
        HubSocket::shutDown (socket);
}

void HubLinkState::endCurrentConnection()
{
    uint32_t current = 0;
    {
        const Poco::FastMutex::ScopedLock lock (socketLock);
        // Taking the number as it stands makes this end whatever connection is current; nothing
        // happens when it is not connected.
        current = connectionNumber;
    }

    handleConnectionError (current);
}

int HubLinkState::getNumBytesUnsent()
{
    const Poco::FastMutex::ScopedLock lock (socketLock);
    return connected ? HubSocket::getNumBytesUnsent (socket) : 0;
}
