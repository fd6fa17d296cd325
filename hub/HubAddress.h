#pragma once

#include <Poco/Mutex.h>
#include <Poco/Net/SocketAddress.h>

#include <functional>
#include <optional>
#include <string>

/** Where the hub listens: an IPv4 address, with a port of its own or the link's, that any thread
    may change.

    The text is an address ("10.0.0.5") or an address and a port ("10.0.0.5:4000"). The send
    thread asks for it at each connection attempt, so a change takes effect at the next one.
*/
class HubAddress
{
public:
    /** Gives the address text for a connection attempt; called on the send thread, at each attempt. */
    using Source = std::function<std::string()>;

    /** The port used when the address text names none. */
    explicit HubAddress (int defaultPort);

    /** Any thread: this text from the next attempt on. */
    void set (const std::string& addressText);

    /** Any thread: from the next attempt on, the text the source gives at each attempt. */
    void setSource (Source source);

    /** Send thread. The address to connect to; throws Poco::Net::InvalidAddressException unless
        the text is a numeric IPv4 address, alone or with a port.
    */
    Poco::Net::SocketAddress getSocketAddress();

    /** The text as "address:port", with the default port when the text names none; a text that
        is not an address and a port is returned as it is. */
    static std::string describe (const std::string& addressText, int defaultPort);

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
    Source source; // guarded by lock

    HubAddress (const HubAddress&) = delete;
    HubAddress& operator= (const HubAddress&) = delete;
};
