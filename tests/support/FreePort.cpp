/*
 * Binds loopback port 0 so the system chooses a free port, then closes the socket and returns that
 * port.
 */
#include "support/FreePort.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>

int findUnusedLoopbackPort()
{
    Poco::Net::ServerSocket socket (Poco::Net::SocketAddress ("127.0.0.1", 0));
    const auto port = socket.address().port();
    socket.close();
    return port;
}
