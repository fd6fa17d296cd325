#pragma once

#include "hub/HubLinkTimings.h"

#include <Poco/Net/StreamSocket.h>

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <functional>

/** The socket of one connection to the hub, and the few things the link does with it. */
namespace HubSocket
{
/** The flags of every write: a peer that went away must not raise SIGPIPE. */
#ifdef MSG_NOSIGNAL
inline constexpr int sendFlags = MSG_NOSIGNAL;
#else
inline constexpr int sendFlags = 0;
#endif

/** An IPv4 socket set up for the link: no delay, a 1 MB send buffer, and a connection that
    fails once nothing could be delivered over it for the delivery time-out: a hub that stops
    reading, or that vanished without closing the connection (a cable pulled). */
Poco::Net::StreamSocket create (const HubLinkTimings& timings);

/** Connects within the time-out. hasStopped is asked once the attempt is under way: an attempt
    that stop() shuts down from then on ends at once, and one that it came too early for ends
    here. Throws the socket's Poco exceptions when the attempt fails, times out or is stopped;
    the connected socket is blocking. */
void connect (Poco::Net::StreamSocket& socket, const Poco::Net::SocketAddress& address, Poco::Timespan timeout,
              const std::function<bool()>& hasStopped);

/** Writes all bytes; returns how many went out before a write reported no progress. Throws
    the socket's Poco exceptions. A peer that went away raises no SIGPIPE. */
size_t sendAll (Poco::Net::StreamSocket& socket, const uint8_t* data, size_t size);

/** Bytes written to the socket that have not yet been sent: the peer's window is closed, or the
    system is about to send them. 0 when it cannot tell. */
int getNumBytesUnsent (const Poco::Net::StreamSocket& socket) noexcept;

/** Shuts the connection down, which ends a read or write blocked in another thread; a socket
    that is not connected, or down already, is left as it is. */
void shutDown (Poco::Net::StreamSocket& socket) noexcept;
} // namespace HubSocket
