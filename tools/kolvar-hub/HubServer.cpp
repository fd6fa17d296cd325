/*
 * Runs the hub's network side on one thread: start() binds a listening socket and launches
 * serve(), which repeats servePass() until stop() sets the stopping flag. Each pass first applies
 * any change to whether clients are read, then polls the sockets, accepting new connections and
 * feeding received bytes through each connection's reader to the unit rules. After polling it
 * sends meter readings when due and frees units kept for gone clients. State shared with other
 * threads is changed under the monitor's lock, followed by notifyChange() so waiters can recheck
 * their conditions.
 */
#include "HubServer.h"

#include <algorithm>

namespace
{
using Clock = std::chrono::steady_clock;

// Connections beyond this many are closed as soon as they are accepted.
constexpr size_t maxConnections = 256;
// The longest a poll waits, which also bounds how late the thread notices stop() or a setReading()
// request.
constexpr auto idlePollTimeout = std::chrono::milliseconds (100);
constexpr long sendTimeoutSeconds = 2;
} // namespace

HubServer::HubServer (const HubOptions& optionsToUse, HubStateMonitor& monitorToUse, HubClientList& clientsToUse,
                      HubUnitRules& rulesToUse, const HubTrace& traceToUse)
    : options (optionsToUse),
      monitor (monitorToUse),
      clients (clientsToUse),
      rules (rulesToUse),
      trace (traceToUse)
{
}

HubServer::~HubServer() { stop(); }

void HubServer::start()
{
    // A second start() while serving does nothing.
    if (thread.joinable())
        return;

    server = Poco::Net::ServerSocket();
    // Address reuse lets the hub start again at once on its port; port sharing would hide a second hub.
    server.bind (Poco::Net::SocketAddress (options.bindAddress, static_cast<Poco::UInt16> (options.port)), true, false);
    server.listen (64);
    // With port 0 this is the port the system picked, which getPort() reports.
    boundPort = server.address().port();
    pollSet.add (server, Poco::Net::PollSet::POLL_READ);

    stopping = false;
    startTime = Clock::now();
    // The first meter reading is due at once.
    nextMeterTime = startTime;
    thread = std::thread ([this] { serve(); });
    trace.write ("listening on " + server.address().toString());
}

void HubServer::stop()
{
    if (!thread.joinable())
        return;

    // The serving thread finishes its current pass, at most one poll timeout, then closes every
    // connection before join returns.
    stopping = true;
    thread.join();
}

void HubServer::dropAllConnections()
{
    const HubStateMonitor::ScopedLock lock (monitor.getLock());

    // The serving thread sees each connection end and removes it.
    for (const auto& connection : clients)
        connection->shutDown();
}

void HubServer::setReading (bool shouldRead)
{
    HubStateMonitor::WaitingLock lock (monitor.getLock());
    readingWanted = shouldRead;

    // Waits until applyReading() on the serving thread has matched clientsPolled to the request;
    // with no thread running, only the wish is recorded.
    if (thread.joinable())
        monitor.waitFor (lock, [&] { return clientsPolled == shouldRead; });
}

//==============================================================================
void HubServer::serve()
{
    while (!stopping)
    {
        try
        {
            servePass();
        }
        catch (const Poco::Exception& e)
        {
            // An error is traced and serving goes on with the next pass.
            trace.write ("error: " + e.displayText());
        }
    }

    closeAllConnections();
}

void HubServer::servePass()
{
    // Applied before polling so a pause stops reads within this pass.
    applyReading();

    for (const auto& [socket, mode] : pollSet.poll (getPollTimeout()))
    {
        if (socket == server)
        {
            acceptConnection();
            continue;
        }

        // Only this thread adds or removes connections, so it may look them up without the lock.
        if (auto* connection = clients.findBySocket (socket))
            readFrom (*connection);
    }

    sendMeterReadingsWhenDue();
    // The next release time it stores also shortens the next poll.
    freeKeptUnits();
}

void HubServer::freeKeptUnits()
{
    const HubStateMonitor::ScopedLock lock (monitor.getLock());
    const auto next = rules.freeKeptUnits (Clock::now());

    // Waiters are woken only when the next release time changes, which happens when a unit is
    // freed or a new one is kept.
    if (next != nextKeptUnitRelease)
        monitor.notifyChange();

    nextKeptUnitRelease = next;
}

void HubServer::applyReading()
{
    const HubStateMonitor::ScopedLock lock (monitor.getLock());

    if (clientsPolled == readingWanted)
        return;

    // The client sockets are in the poll set only while clientsPolled is true, so adding and
    // removing follow that flag.
    for (const auto& connection : clients)
    {
        if (readingWanted)
            pollSet.add (connection->socket, Poco::Net::PollSet::POLL_READ);
        else
            pollSet.remove (connection->socket);
    }

    clientsPolled = readingWanted;
    trace.write (clientsPolled ? "reading again" : "not reading");
    monitor.notifyChange();
}

Poco::Timespan HubServer::getPollTimeout() const
{
    auto timeout = std::chrono::duration_cast<std::chrono::microseconds> (idlePollTimeout);

    // Each deadline can only shorten the timeout, never below zero: a meter reading due in 12 ms
    // gives a 12 ms poll, an overdue one a zero poll.
    const auto until = [&timeout] (Clock::time_point time)
    {
        timeout = std::clamp (std::chrono::duration_cast<std::chrono::microseconds> (time - Clock::now()),
                              std::chrono::microseconds (0), timeout);
    };

    if (options.meterHz > 0)
        until (nextMeterTime);

    if (nextKeptUnitRelease)
        until (*nextKeptUnitRelease);

    return Poco::Timespan (static_cast<Poco::Timespan::TimeDiff> (timeout.count()));
}

void HubServer::acceptConnection()
{
    Poco::Net::SocketAddress address;
    // The accept happens before taking the lock, so other threads are not held up by it.
    auto socket = server.acceptConnection (address);
    const auto acceptedAt = Clock::now();

    const HubStateMonitor::ScopedLock lock (monitor.getLock());

    if (clients.size() >= maxConnections)
    {
        socket.close();
        return;
    }

    socket.setNoDelay (true);
    // Sends that cannot complete give up after this time instead of holding the serving thread.
    socket.setSendTimeout (Poco::Timespan (sendTimeoutSeconds, 0));

    auto connection = std::make_unique<HubClientConnection> (trace);
    // Client ids start at 1 and are never reused within this server.
    connection->info.id = ++lastClientId;
    connection->info.address = address.toString();
    connection->info.connectedAt = acceptedAt;
    connection->socket = socket;

    if (options.scrambleSeed != 0)
        connection->scrambler = std::make_unique<HubWriteScrambler> (options.scrambleSeed + unsigned (lastClientId));

    // A client accepted while reading is paused stays unread until reading resumes.
    if (clientsPolled)
        pollSet.add (socket, Poco::Net::PollSet::POLL_READ);

    trace.write ("client " + std::to_string (lastClientId) + " connected from " + connection->info.address);

    clients.add (std::move (connection));
    monitor.notifyChange();
}

void HubServer::readFrom (HubClientConnection& connection)
{
    uint8_t buffer[4096];
    int received = 0;

    try
    {
        // Received outside the lock; only this thread reads the sockets.
        received = connection.socket.receiveBytes (buffer, sizeof (buffer));
    }
    catch (const Poco::Exception&)
    {
        received = -1;
    }

    // Zero bytes means the client closed its end; it and a receive error are both handled as a
    // gone client.
    if (received <= 0)
    {
        removeConnection (connection);
        return;
    }

    const HubStateMonitor::ScopedLock lock (monitor.getLock());
    const auto frames = connection.reader.feed (buffer, static_cast<size_t> (received));
    const auto prefix = "client " + std::to_string (connection.info.id);

    // Only the bytes skipped since the last trace are reported.
    if (connection.reader.getNumSkippedBytes() != connection.info.bytesSkipped)
    {
        trace.write (prefix + " skipped " +
                     std::to_string (connection.reader.getNumSkippedBytes() - connection.info.bytesSkipped) +
                     " bytes that are not a frame");
        connection.info.bytesSkipped = connection.reader.getNumSkippedBytes();
    }

    for (const auto& frame : frames)
    {
        ++connection.info.framesReceived;
        trace.write (prefix + " <- " + HubFrameReader::describe (frame));

        for (const auto& message : frame)
        {
            if (messageObserver)
                messageObserver (connection.info.id, message);

            // The observer sees each message before the rules act on it.
            rules.handleMessage (connection, message);
        }
    }

    monitor.notifyChange();
}

void HubServer::removeConnection (HubClientConnection& connection)
{
    const HubStateMonitor::ScopedLock lock (monitor.getLock());
    trace.write ("client " + std::to_string (connection.info.id) + " disconnected");
    // The rules learn of the departure while the connection is still listed and open.
    rules.clientGone (connection, Clock::now());

    if (clientsPolled)
        pollSet.remove (connection.socket);

    connection.socket.close();
    clients.remove (connection);
    monitor.notifyChange();
}

void HubServer::closeAllConnections()
{
    const HubStateMonitor::ScopedLock lock (monitor.getLock());

    for (const auto& connection : clients)
    {
        if (clientsPolled)
            pollSet.remove (connection->socket);

        connection->socket.close();
    }

    clients.clear();
    // All units become free at once, with no keeping period, as no client is left.
    rules.releaseAllUnits();

    // The listening socket is closed too; start() makes a new one.
    pollSet.remove (server);
    server.close();
    monitor.notifyChange();
}

void HubServer::sendMeterReadingsWhenDue()
{
    const auto now = Clock::now();

    if (options.meterHz <= 0 || now < nextMeterTime)
        return;

    const auto period =
        std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (1.0 / options.meterHz));
    // A late pass moves the schedule to now instead of making up each missed period; at 30 Hz the
    // period is about 33.3 ms.
    nextMeterTime = std::max (nextMeterTime + period, now);

    const HubStateMonitor::ScopedLock lock (monitor.getLock());
    // The rules get the time in seconds since start().
    rules.sendMeterReadings (std::chrono::duration<double> (now - startTime).count());
}
