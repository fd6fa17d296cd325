#pragma once

#include <Poco/Mutex.h>
#include <Poco/Net/SocketAddress.h>

#include <string>

/** Where the hub listens: an IPv4 address that any thread may change, and the port.

    The send thread reads it at each connection attempt, so a change takes effect at the next one.
*/
class HubAddress
{
public:
    explicit HubAddress (int port);

    /** Any thread. */
    void set (const std::string& ipv4Address);

    /** Send thread. The address to connect to; throws Poco::Net::InvalidAddressException unless
        the text is a numeric IPv4 address.
    */
    Poco::Net::SocketAddress getSocketAddress();

private:
    const int port;
    Poco::FastMutex lock;
    std::string address { "127.0.0.1" }; // guarded by lock

    HubAddress (const HubAddress&) = delete;
    HubAddress& operator= (const HubAddress&) = delete;
};
