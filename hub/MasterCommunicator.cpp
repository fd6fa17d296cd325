#include "hub/MasterCommunicator.h"

#include "hub/Commands.h"
#include "hub/FrameParser.h"
#include "hub/FrameWriter.h"

#include <Poco/Net/IPAddress.h>
#include <Poco/Net/NetException.h>
#include <Poco/Thread.h>

#include <sys/socket.h>

#include <algorithm>

namespace
{
constexpr Poco::Timespan::TimeDiff connectTimeoutUs = 500000;
constexpr long pauseAfterFailedAttemptMs = 2000;
constexpr Poco::Clock::ClockDiff registrationIntervalUs = 5000000;
constexpr long registrationWaitMs = 1000;
constexpr Poco::Clock::ClockDiff keepAliveIntervalUs = 1000000;
constexpr Poco::Clock::ClockDiff gatheringWindowUs = 5000;
constexpr long disconnectedReadWaitMs = 500;
constexpr int maxFramesPerWrite = 10;
constexpr int sendBufferSize = 1048576;

#ifdef MSG_NOSIGNAL
constexpr int sendFlags = MSG_NOSIGNAL; // a hub that went away must not raise SIGPIPE
#else
constexpr int sendFlags = 0;
#endif

/** Writes all bytes; returns how many went out before a write reported no progress. */
size_t sendAll (Poco::Net::StreamSocket& socket, const uint8_t* data, size_t size)
{
    size_t sent = 0;

    while (sent < size)
    {
        const auto result = socket.sendBytes (data + sent, static_cast<int> (size - sent), sendFlags);

        if (result <= 0)
            break;

        sent += static_cast<size_t> (result);
    }

    return sent;
}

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

MasterCommunicator::MasterCommunicator (PvnCommunicationMessageHandler& handlerToUse, int portToUse)
    : handler (handlerToUse),
      port (portToUse),
      lastRegistrationTime (Poco::Clock() - registrationIntervalUs) // so that the first one goes at once
      ,
      lastKeepAliveTime (Poco::Clock() - keepAliveIntervalUs)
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
    sendSignal.notify();
    {
        const Poco::FastMutex::ScopedLock lock (socketLock);
        shutDownSocket();
    }

    receiveActivity.stop();
    sendActivity.stop();
    receiveActivity.wait();
    sendActivity.wait();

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

    if (!registered)
    {
        if (lastRegistrationTime.isElapsed (registrationIntervalUs))
            queueRegistration();
        else
            wakeEvent.tryWait (registrationWaitMs);
    }

    if (stopping)
        return;

    const auto numQueued = sendQueue.getNumQueued();

    if (numQueued >= maxFramesPerWrite || (numQueued > 0 && lastFlushTime.isElapsed (gatheringWindowUs)))
        flush();
    else
        idle (numQueued);
}

void MasterCommunicator::connect()
{
    try
    {
        const auto address = getHubSocketAddress();
        Poco::Net::StreamSocket attempt (Poco::Net::SocketAddress::IPv4);
        attempt.setNoDelay (true);
        attempt.setSendBufferSize (sendBufferSize);

        uint32_t number = 0;

        if (!publishAttempt (attempt, number))
            return;

        attempt.connect (address, Poco::Timespan (connectTimeoutUs));

        // Frames left from a lost connection belong to it; the new one starts empty.
        sendQueue.clear();

        if (acceptConnection (number))
            sendConnection = { attempt, number };
    }
    catch (const Poco::Exception&)
    {
        // Given up: the system must not go on trying to connect it during the pause.
        {
            const Poco::FastMutex::ScopedLock lock (socketLock);
            shutDownSocket();
        }

        if (!stopping)
            wakeEvent.tryWait (pauseAfterFailedAttemptMs);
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

void MasterCommunicator::queueRegistration()
{
    std::array<uint8_t, HubProtocol::maxFrameSize> frame;
    enqueue (frame.data(), writePluginRegistration (frame.data(), clientId, registrationName.c_str()));
    lastRegistrationTime.update();
}

void MasterCommunicator::flush()
{
    int numFrames = 0;
    const auto size = sendQueue.copyOldest (flushBuffer.data(), maxFramesPerWrite, numFrames);

    // A write cut short leaves the hub mid-frame: the connection cannot carry on.
    if (sendAll (sendConnection.socket, flushBuffer.data(), size) != size)
    {
        handleConnectionError (sendConnection.number);
        return;
    }

    sendQueue.removeOldest (numFrames);
    lastFlushTime.update();
}

void MasterCommunicator::idle (int numQueued)
{
    if (!stopping && lastKeepAliveTime.isElapsed (keepAliveIntervalUs))
    {
        std::array<uint8_t, HubProtocol::pingFrameSize> frame;
        enqueue (frame.data(), writePing (frame.data()));
        lastKeepAliveTime.update();
    }

    // Sleep until the waiting frames' gathering window ends or, with nothing queued, until the
    // next keep-alive is due. Queueing a frame, a lost connection and stop() end it sooner.
    const auto waitUs =
        numQueued > 0 ? gatheringWindowUs - lastFlushTime.elapsed() : keepAliveIntervalUs - lastKeepAliveTime.elapsed();
    sendSignal.waitFor (std::chrono::microseconds (std::max<Poco::Clock::ClockDiff> (waitUs, 0)));
}

//==============================================================================
void MasterCommunicator::receiveLoop()
{
    std::array<uint8_t, HubProtocol::maxFrameSize> block;

    while (!receiveActivity.isStopped() && !stopping)
    {
        if (!connected)
        {
            wakeEvent.tryWait (disconnectedReadWaitMs);
            continue;
        }

        auto connection = getCurrentConnection();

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
    parseFrames (block, static_cast<uint16_t> (size), commands);

    if (takeRegistration (commands) && acknowledgeRegistration (connection))
        handler.connectionStateChanged (1);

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
        shutDownSocket();
    }

    handler.connectionStateChanged (0);
    sendSignal.notify();
}

void MasterCommunicator::shutDownSocket()
{
    try
    {
        socket.shutdown();
    }
    catch (const Poco::Exception&)
    {
        // Not connected, or down already.
    }
}
