#include "hub/MasterCommunicator.h"

#include "hub/Commands.h"
#include "hub/FrameWriter.h"
#include "hub/HubSocket.h"

#include <Poco/Net/IPAddress.h>
#include <Poco/Net/NetException.h>
#include <Poco/Thread.h>

#include <algorithm>

namespace
{
constexpr long disconnectedReadWaitMs = 500;
constexpr int maxFramesPerWrite = 10;

Poco::Clock::ClockDiff toMicroseconds (std::chrono::microseconds duration) { return duration.count(); }

long toMilliseconds (std::chrono::milliseconds duration) { return static_cast<long> (duration.count()); }

void raiseThreadPriority()
{
    try
    {
        if (auto* thread = Poco::Thread::current())
            thread->setPriority (Poco::Thread::PRIO_HIGHEST);
    }
    catch (const Poco::Exception&)
    {
        // Running at normal priority is fine.
    }
}
} // namespace

MasterCommunicator::MasterCommunicator (PvnCommunicationMessageHandler& handlerToUse, int portToUse,
                                        const HubLinkTimings& timingsToUse)
    : handler (handlerToUse),
      port (portToUse),
      timings (timingsToUse)
{
}

MasterCommunicator::~MasterCommunicator() { stop(); }

void MasterCommunicator::setHubAddress (const std::string& ipv4Address)
{
    const Poco::FastMutex::ScopedLock lock (addressLock);
    hubAddress = ipv4Address;
}

void MasterCommunicator::start (const std::string& name, uint16_t id)
{
    const Poco::FastMutex::ScopedLock lock (lifecycleLock);
    stopThreads();

    registrationName = name;
    clientId = id;
    registered = false;
    connected = false;
    stopping = false;
    wakeEvent.reset();
    connectedEvent.reset();
    sendSignal.reset();

    sendActivity.start (threadPool);
    receiveActivity.start (threadPool);
}

void MasterCommunicator::stop()
{
    const Poco::FastMutex::ScopedLock lock (lifecycleLock);
    stopThreads();
}

void MasterCommunicator::stopThreads()
{
    stopping = true;
    wakeEvent.set();
    connectedEvent.set();
    sendSignal.notify();
    {
        const Poco::FastMutex::ScopedLock lock (socketLock);
        HubSocket::shutDown (socket);
    }

    receiveActivity.stop();
    sendActivity.stop();
    receiveActivity.wait();
    sendActivity.wait();

    // An activity reports itself stopped just before it signals that it is done: joining the
    // pool waits for that last step, so a restart or the destructor never races with it.
    threadPool.joinAll();

    const Poco::FastMutex::ScopedLock lock (socketLock);
    socket = Poco::Net::StreamSocket();
}

bool MasterCommunicator::enqueue (const uint8_t* frame, uint16_t length)
{
    if (!connected || length == 0 || length > HubProtocol::maxFrameSize)
        return false;

    if (!sendQueue.push (frame, length))
        return false;

    sendSignal.notify();
    return true;
}

bool MasterCommunicator::enqueueControls (const uint8_t* frame, uint16_t length)
{
    if (enqueue (frame, length))
        return true;

    // Refused while connected with a valid frame: the queue is full.
    if (connected && length > 0 && length <= HubProtocol::maxFrameSize)
        controlsDropped = true;

    return false;
}

//==============================================================================
void MasterCommunicator::sendLoop()
{
    raiseThreadPriority();
    lastFlushTime.update();

    while (!sendActivity.isStopped() && !stopping)
    {
        try
        {
            sendPass();
        }
        catch (const Poco::Exception&)
        {
            handleConnectionError (sendConnection.number);
        }
    }

    sendConnection = {};
}

void MasterCommunicator::sendPass()
{
    if (!connected)
    {
        connect();
        return;
    }

    if (!registered && lastRegistrationTime.isElapsed (toMicroseconds (timings.registrationInterval)))
        writeRegistration();

    const auto numQueued = sendQueue.getNumQueued();

    if (stopping || !connected)
        return;

    if (numQueued >= maxFramesPerWrite ||
        (numQueued > 0 && lastFlushTime.isElapsed (toMicroseconds (timings.gatheringWindow))))
        flush();
    else
        idle (numQueued);
}

void MasterCommunicator::connect()
{
    try
    {
        const auto address = getHubSocketAddress();
        auto attempt = HubSocket::create (timings);
        uint32_t number = 0;

        if (!publishAttempt (attempt, number))
            return;

        attempt.connect (address, Poco::Timespan (toMicroseconds (timings.connectTimeout)));

        // Frames left from a lost connection belong to it; the new one starts empty, and the
        // claim that follows registration sends all controls anyway.
        sendQueue.clear();
        controlsDropped = false;

        if (!acceptConnection (number))
            return;

        sendConnection = { attempt, number };
        writeRegistration();
    }
    catch (const Poco::Exception&)
    {
        // Given up: the system must not go on trying to connect it during the pause.
        {
            const Poco::FastMutex::ScopedLock lock (socketLock);
            HubSocket::shutDown (socket);
        }

        if (!stopping)
            wakeEvent.tryWait (toMilliseconds (timings.pauseAfterFailedAttempt));
    }
}

bool MasterCommunicator::publishAttempt (const Poco::Net::StreamSocket& attempt, uint32_t& number)
{
    // Published before connecting, so that stop() can cut a slow attempt short.
    const Poco::FastMutex::ScopedLock lock (socketLock);

    if (stopping)
        return false;

    socket = attempt;
    number = ++connectionNumber;
    return true;
}

bool MasterCommunicator::acceptConnection (uint32_t number)
{
    const Poco::FastMutex::ScopedLock lock (socketLock);

    if (stopping || number != connectionNumber)
        return false;

    connected = true;
    connectedEvent.set();
    return true;
}

Poco::Net::SocketAddress MasterCommunicator::getHubSocketAddress()
{
    std::string address;
    {
        const Poco::FastMutex::ScopedLock lock (addressLock);
        address = hubAddress;
    }

    // Only a numeric IPv4 address is accepted: a host name would stall the thread in a lookup.
    Poco::Net::IPAddress ip;

    if (!Poco::Net::IPAddress::tryParse (address, ip) || ip.family() != Poco::Net::IPAddress::IPv4)
        throw Poco::Net::InvalidAddressException (address);

    return { ip, static_cast<Poco::UInt16> (port) };
}

// "PLUG" and "PING" are written at once, ahead of the queue: neither waits for a gathering
// window, nor opens one for the control changes that follow.
void MasterCommunicator::writeRegistration()
{
    std::array<uint8_t, HubProtocol::maxFrameSize> frame;
    const auto size = writePluginRegistration (frame.data(), clientId, registrationName.c_str());
    lastRegistrationTime.update();

    if (size > 0)
        write (frame.data(), size);
}

void MasterCommunicator::writeKeepAlive()
{
    std::array<uint8_t, HubProtocol::pingFrameSize> frame;
    lastKeepAliveTime.update();
    write (frame.data(), writePing (frame.data()));
}

void MasterCommunicator::flush()
{
    int numFrames = 0;
    const auto size = sendQueue.copyOldest (flushBuffer.data(), maxFramesPerWrite, numFrames);

    if (!write (flushBuffer.data(), size))
        return;

    sendQueue.removeOldest (numFrames);
    lastFlushTime.update();

    // The queue has room again: control values it had to refuse are sent anew.
    if (controlsDropped.exchange (false))
        handler.controlsDropped();
}

bool MasterCommunicator::write (const uint8_t* bytes, size_t size)
{
    // A write cut short leaves the hub mid-frame: the connection cannot carry on.
    if (HubSocket::sendAll (sendConnection.socket, bytes, size) == size)
        return true;

    handleConnectionError (sendConnection.number);
    return false;
}

void MasterCommunicator::idle (int numQueued)
{
    if (numQueued == 0 && lastKeepAliveTime.isElapsed (toMicroseconds (timings.keepAliveInterval)))
    {
        writeKeepAlive();
        return;
    }

    // Queueing a frame, the registration's acknowledgement, a lost connection and stop() end
    // the wait sooner.
    sendSignal.waitFor (std::chrono::microseconds (std::max<Poco::Clock::ClockDiff> (getIdleWait (numQueued), 0)));
}

Poco::Clock::ClockDiff MasterCommunicator::getIdleWait (int numQueued) const
{
    // Until the waiting frames' gathering window ends or, with nothing queued, until the next
    // keep-alive, or registration while unacknowledged, is due.
    if (numQueued > 0)
        return toMicroseconds (timings.gatheringWindow) - lastFlushTime.elapsed();

    const auto untilKeepAlive = toMicroseconds (timings.keepAliveInterval) - lastKeepAliveTime.elapsed();

    if (registered)
        return untilKeepAlive;

    return std::min (untilKeepAlive, toMicroseconds (timings.registrationInterval) - lastRegistrationTime.elapsed());
}

//==============================================================================
void MasterCommunicator::receiveLoop()
{
    std::array<uint8_t, HubProtocol::maxFrameSize> block;

    while (!receiveActivity.isStopped() && !stopping)
    {
        if (!connected)
        {
            connectedEvent.tryWait (disconnectedReadWaitMs);
            continue;
        }

        auto connection = getCurrentConnection();

        // A frame left unfinished by a lost connection never gets its rest.
        if (connection.number != streamConnection)
        {
            receivedStream.reset();
            streamConnection = connection.number;
        }

        try
        {
            const auto received = connection.socket.receiveBytes (block.data(), static_cast<int> (block.size()));

            // 0 bytes: the hub closed the connection, or stop() shut it down.
            if (received <= 0)
                handleConnectionError (connection.number);
            else
                handleBlock (block.data(), received, connection.number);
        }
        catch (const Poco::Exception&)
        {
            handleConnectionError (connection.number);
        }
    }

    // A connection that no failed read has ended yet is ended here, and reported lost.
    handleConnectionError (getCurrentConnection().number);
}

void MasterCommunicator::handleBlock (const uint8_t* block, int size, uint32_t connection)
{
    CommandBatch commands;
    receivedStream.feed (block, static_cast<size_t> (size), commands);

    if (takeRegistration (commands) && acknowledgeRegistration (connection))
    {
        sendSignal.notify(); // the send thread's waits depend on it
        handler.connectionStateChanged (1);
    }

    if (!commands.empty())
        handler.handleCommands (commands);
}

bool MasterCommunicator::takeRegistration (CommandBatch& commands) const
{
    // Only the first registration of a read is compared, and it is removed either way.
    const auto found = std::find_if (commands.begin(), commands.end(),
                                     [] (const auto& command)
                                     { return command->getType() == uint8_t (PluginRegistrationCommand::type); });

    if (found == commands.end())
        return false;

    const auto& echo = static_cast<const PluginRegistrationCommand&> (**found);
    const bool matches = echo.name == registrationName && echo.clientId == clientId;
    commands.erase (found);
    return matches;
}

bool MasterCommunicator::acknowledgeRegistration (uint32_t connection)
{
    const Poco::FastMutex::ScopedLock lock (socketLock);

    if (connection != connectionNumber || !connected)
        return false;

    // Reported once per connection, however often the hub echoes.
    return !registered.exchange (true);
}

//==============================================================================
MasterCommunicator::Connection MasterCommunicator::getCurrentConnection()
{
    const Poco::FastMutex::ScopedLock lock (socketLock);
    return { socket, connectionNumber };
}

void MasterCommunicator::handleConnectionError (uint32_t connection)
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

    handler.connectionStateChanged (0);
    sendSignal.notify();
}
