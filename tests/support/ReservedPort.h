#pragma once

#include <Poco/Net/ServerSocket.h>

/** A loopback TCP port held for the life of the object, for a link that must meet no hub: the port
    is bound without listening, so that every connection attempt to it is refused at once, and no
    other socket can take it meanwhile (a hub that another test starts on a free port included). */
class ReservedPort
{
public:
    ReservedPort();

    int getPort() const { return socket.address().port(); }

private:
    Poco::Net::ServerSocket socket;

    ReservedPort (const ReservedPort&) = delete;
    ReservedPort& operator= (const ReservedPort&) = delete;
};
