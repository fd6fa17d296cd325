#include "hub/HubSocket.h"

#include <Poco/Net/NetException.h>

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>

namespace
{
constexpr int sendBufferSize = 1048576;
} // namespace

namespace HubSocket
{
Poco::Net::StreamSocket create (const HubLinkTimings& timings)
{
    Poco::Net::StreamSocket socket (Poco::Net::SocketAddress::IPv4);
    socket.setNoDelay (true);
    socket.setSendBufferSize (sendBufferSize);

    // A write blocked that long fails; so does a connection whose data stays unacknowledged, or
    // whose peer's window stays closed, that long, even when no write is blocked.
    const auto timeout = std::chrono::duration_cast<std::chrono::microseconds> (timings.deliveryTimeout);
    socket.setSendTimeout (Poco::Timespan (static_cast<Poco::Timespan::TimeDiff> (timeout.count())));
#ifdef TCP_USER_TIMEOUT
    socket.setOption (IPPROTO_TCP, TCP_USER_TIMEOUT, static_cast<int> (timings.deliveryTimeout.count()));
#endif
    return socket;
}

void connect (Poco::Net::StreamSocket& socket, const Poco::Net::SocketAddress& address, Poco::Timespan timeout,
              const std::function<bool()>& hasStopped)
{
    socket.connectNB (address);

    // Once the attempt is under way, shutting the socket down wakes the wait below; a stop that
    // came before it found nothing to shut down, and is seen here.
    if (hasStopped())
        throw Poco::Net::NetException ("the link is stopping");

    if (!socket.poll (timeout, Poco::Net::Socket::SELECT_WRITE | Poco::Net::Socket::SELECT_ERROR))
        throw Poco::TimeoutException ("no connection within the time-out");

    if (const auto error = socket.impl()->socketError(); error != 0)
        throw Poco::Net::NetException ("the connection failed", error);

    socket.setBlocking (true);
}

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

int getNumBytesUnsent (const Poco::Net::StreamSocket& socket) noexcept
{
#ifdef SIOCOUTQNSD
    int unsent = 0;

    if (ioctl (socket.impl()->sockfd(), SIOCOUTQNSD, &unsent) == 0)
        return unsent;
#endif
    return 0;
}

void shutDown (Poco::Net::StreamSocket& socket) noexcept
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
} // namespace HubSocket
