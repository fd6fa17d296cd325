#include "support/ReservedPort.h"

#include <Poco/Net/SocketAddress.h>

ReservedPort::ReservedPort()
{
    // Without address reuse: a socket that asks for it could otherwise bind the port too.
    socket.bind (Poco::Net::SocketAddress ("127.0.0.1", 0), false);
}
