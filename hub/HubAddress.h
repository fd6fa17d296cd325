#pragma once

#include <Poco/Mutex.h>
#include <Poco/Net/SocketAddress.h>

#include <optional>
#include <string>

/** Where the hub listens: an IPv4 address, with a port of its own or the link's, that any thread
    may change.

    The text is an address ("10.0.0.5") or an address and a port ("10.0.0.5:4000"). The send
    thread reads it at each connection attempt, so a change takes effect at the next one.
*/
class HubAddress
{
public:
    /** The port used when the address text names none. */
    explicit HubAddress (int defaultPort);

    /** Any thread. */
    void set (const std::string& addressText);

    /** Send thread. The address to connect to; throws Poco::Net::InvalidAddressException unless
        the text is a numeric IPv4 address, alone or with a port.
    */
    Poco::Net::SocketAddress getSocketAddress();

    struct Parts
    {
        std::string address;
        int port = 0; // 0 when the text names no port
    };

    /** Splits an address text at its colon. Nothing when there is a colon but not a port of 1 to
        65535 in decimal digits after it; the address part is not checked. */
    static std::optional<Parts> split (const std::string& addressText);

private:
    const int defaultPort;
    Poco::FastMutex lock;
    std::string text { "127.0.0.1" }; // guarded by lock

    HubAddress (const HubAddress&) = delete;
    HubAddress& operator= (const HubAddress&) = delete;
};
