/*
 * Runs a one-connection hub on a background thread that polls the listening socket and, while
 * reading is on, the current connection every 20 ms. Each read is stored with its time and its
 * connection's number, and is fed to a frame reader whose decoded messages are stored as well.
 * Tests call the public methods from their own thread: every shared field is behind one mutex, and
 * each change to it notifies one condition variable that every wait sleeps on. Setting reading off
 * takes the connection out of the poll set, so the client's writes pile up in the small buffers.
 */
#include "RawTestHub.h"

#include "kolvar-hub/HubFrameBuilder.h"

#include <sys/socket.h>

#include <algorithm>

RawTestHub::RawTestHub (int portToUse, const std::string& address)
{
    // Port 0 asks the system for a free port, which is read back from the bound address below.
    server.bind (Poco::Net::SocketAddress (address, static_cast<Poco::UInt16> (portToUse)), true, false);
    server.setReceiveBufferSize (4096); // taken on by the accepted connections
    server.listen (16);
    port = server.address().port();
    // The server socket is in the poll set before the thread starts, so the first poll already
    // sees connection requests.
    pollSet.add (server, Poco::Net::PollSet::POLL_READ);
    thread = std::thread ([this] { serve(); });
}

RawTestHub::~RawTestHub()
{
    // The thread checks this flag once per pass, so the join waits at most about one 20 ms poll.
    stopping = true;
    thread.join();

    const std::lock_guard<std::mutex> guard (lock);

    if (connected)
        connection.close();

    server.close();
}

void RawTestHub::setResponder (Responder newResponder)
{
    const std::lock_guard<std::mutex> guard (lock);
    responder = std::move (newResponder);
}

void RawTestHub::echoRegistrations()
{
    setResponder (
        [] (RawTestHub& hub, const Message& message)
        {
            if (message.tag == "PLUG")
                hub.sendRegistration (message.name, message.id);
        });
}

void RawTestHub::send (const HubTestFrames::Bytes& bytes)
{
    const std::lock_guard<std::mutex> guard (lock);

    // MSG_NOSIGNAL turns a write to a connection the client closed into an error rather than a
    // SIGPIPE that would end the test process. With no connection the bytes are dropped.
    if (connected)
        connection.sendBytes (bytes.data(), static_cast<int> (bytes.size()), MSG_NOSIGNAL);
}

void RawTestHub::sendRegistration (const std::string& name, uint16_t clientId)
{
    HubFrameBuilder frame;
    send (frame.addPluginRegistration (name, clientId).getBytes());
}

void RawTestHub::closeConnection()
{
    const std::lock_guard<std::mutex> guard (lock);

    // Shutdown rather than close leaves the socket in the poll set; the next read then gets 0
    // bytes, and readConnection closes it and clears connected.
    if (connected)
        connection.shutdown();
}

void RawTestHub::setReading (bool shouldRead)
{
    std::unique_lock<std::mutex> guard (lock);
    reading = shouldRead;
    // The hub's thread applies the change at the top of its next pass, so this returns within
    // about one poll timeout. If that thread has stopped, it never returns.
    changed.wait (guard, [this] { return pollingReads == reading; });
}

int RawTestHub::getNumConnections() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return static_cast<int> (connectionTimes.size());
}

std::vector<RawTestHub::Clock::time_point> RawTestHub::getConnectionTimes() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return connectionTimes;
}

std::vector<RawTestHub::Read> RawTestHub::getReads() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return reads;
}

std::vector<RawTestHub::Received> RawTestHub::getMessages (const std::string& tag) const
{
    const std::lock_guard<std::mutex> guard (lock);
    std::vector<Received> found;
    std::copy_if (messages.begin(), messages.end(), std::back_inserter (found),
                  [&] (const Received& received) { return tag.empty() || received.message.tag == tag; });
    return found;
}

bool RawTestHub::waitForConnections (int count, std::chrono::milliseconds timeout) const
{
    // Every wait runs its condition under the lock and wakes on each notification from accept,
    // readConnection or applyReading, so it sees a consistent view of the records.
    return waitUntil ([&] { return static_cast<int> (connectionTimes.size()) >= count; }, timeout);
}

bool RawTestHub::waitForMessages (const std::string& tag, size_t count, std::chrono::milliseconds timeout) const
{
    return waitUntil (
        [&]
        {
            return static_cast<size_t> (std::count_if (messages.begin(), messages.end(),
                                                       [&] (const Received& received)
                                                       { return received.message.tag == tag; })) >= count;
        },
        timeout);
}

bool RawTestHub::waitForReads (size_t count, std::chrono::milliseconds timeout) const
{
    return waitUntil ([&] { return reads.size() >= count; }, timeout);
}

bool RawTestHub::waitForControl (uint8_t control, uint16_t value, std::chrono::milliseconds timeout) const
{
    return waitUntil (
        [&]
        {
            return std::any_of (messages.begin(), messages.end(),
                                [&] (const Received& received) {
                                    return received.message.tag == "CTRL" && received.message.control == control &&
                                           received.message.id == value;
                                });
        },
        timeout);
}

bool RawTestHub::waitForDisconnection (std::chrono::milliseconds timeout) const
{
    // True at once when no client has connected yet, since connected starts false.
    return waitUntil ([&] { return !connected; }, timeout);
}

void RawTestHub::serve()
{
    while (!stopping)
    {
        // Done before polling so that a change asked for by setReading counts from this pass's
        // poll onward.
        applyReading();

        for (const auto& [socket, mode] : pollSet.poll (Poco::Timespan (20000)))
        {
            if (socket == server)
                accept();
            else
                readConnection (socket);
        }
    }
}

void RawTestHub::applyReading()
{
    const std::lock_guard<std::mutex> guard (lock);

    // With no connection only the flag changes; accept reads pollingReads to decide whether a new
    // connection is polled.
    if (pollingReads == reading)
        return;

    if (connected && reading)
        pollSet.add (connection, Poco::Net::PollSet::POLL_READ);
    else if (connected)
        pollSet.remove (connection);

    pollingReads = reading;
    changed.notify_all();
}

void RawTestHub::accept()
{
    // Accepting and taking the time happen before the lock, so a test holding the lock cannot
    // delay the stamp.
    auto socket = server.acceptConnection();
    const auto time = Clock::now();
    const std::lock_guard<std::mutex> guard (lock);

    if (connected)
    {
        // The old connection is only in the poll set while reads are polled; removing it in any
        // other case would touch a socket the set does not hold.
        if (pollingReads)
            pollSet.remove (connection);

        connection.close();
    }

    connection = socket;
    connected = true;
    // A fresh reader keeps a partial frame left by the old connection from being joined to the new
    // one's bytes.
    reader = HubFrameReader();
    // The size of this list after the push is the new connection's number: the first is 1.
    connectionTimes.push_back (time);

    if (pollingReads)
        pollSet.add (connection, Poco::Net::PollSet::POLL_READ);
    changed.notify_all();
}

void RawTestHub::readConnection (const Poco::Net::Socket& ready)
{
    Poco::Net::StreamSocket socket;
    {
        const std::lock_guard<std::mutex> guard (lock);

        // A connection replaced in this same pass has been closed already.
        if (!connected || !(ready == connection))
            return;

        // The socket is copied so the receive below runs without the lock; tests can still send,
        // wait and query while the thread blocks here.
        socket = connection;
    }

    uint8_t buffer[65536];
    int received = 0;

    try
    {
        // The buffer takes 64 KiB per read, so bytes that piled up while reading was off usually
        // arrive in one read.
        received = socket.receiveBytes (buffer, sizeof (buffer));
    }
    catch (const Poco::Exception&)
    {
        // A failed receive is treated like the client closing the connection.
        received = 0;
    }

    const auto time = Clock::now();
    std::vector<Message> newMessages;
    Responder respond;
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (received <= 0)
        {
            pollSet.remove (connection);
            connection.close();
            connected = false;
            changed.notify_all();
            return;
        }

        // Reads and messages carry the number of the connection they came on, 1 for the first, as
        // assigned in accept.
        const int number = static_cast<int> (connectionTimes.size());
        reads.push_back ({ HubTestFrames::Bytes (buffer, buffer + received), time, number });

        for (const auto& frame : reader.feed (buffer, static_cast<size_t> (received)))
            for (const auto& message : frame)
            {
                messages.push_back ({ message, time, number });
                newMessages.push_back (message);
            }

        // The responder is copied and run after unlocking, because it usually calls send, which
        // takes the same non-recursive mutex.
        respond = responder;
        changed.notify_all();
    }

    if (respond)
        for (const auto& message : newMessages)
            respond (*this, message);
}

bool RawTestHub::waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard (lock);
    // The predicate form returns the condition's value at the end, so true means it held before
    // the timeout.
    return changed.wait_for (guard, timeout, condition);
}
