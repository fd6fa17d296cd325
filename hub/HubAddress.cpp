/*
 * Holds the hub's address as a source function, replaced under a mutex, and turns its text into a
 * socket address at each connection attempt. set wraps fixed text in a source. getSocketAddress
 * copies the source under the lock and calls it outside the lock. It then splits the text at its
 * colon, accepts only a numeric IPv4 address, and uses the default port when the text names none.
 * describe and split parse text the same way and do not check the address part.
 */
#include "hub/HubAddress.h"

#include <Poco/Net/IPAddress.h>
#include <Poco/Net/NetException.h>

#include <algorithm>
#include <cctype>

HubAddress::HubAddress (int portWhenNoneNamed)
    : defaultPort (portWhenNoneNamed)
{
    // Until set or setSource is called, attempts go to the loopback address on the default port.
    set ("127.0.0.1");
}

void HubAddress::set (const std::string& addressText)
{
    // The text is captured by value, so the source returns that same copy at every attempt.
    setSource ([addressText] { return addressText; });
}

void HubAddress::setSource (Source newSource)
{
    const Poco::FastMutex::ScopedLock scopedLock (lock);
    source = std::move (newSource);
}

Poco::Net::SocketAddress HubAddress::getSocketAddress()
{
    Source current;
    {
        const Poco::FastMutex::ScopedLock scopedLock (lock);
        // Copying the function under the lock lets another thread replace the source while this
        // copy runs.
        current = source;
    }

    // Asked without the lock: a source may read a file.
    const auto copy = current();

    // Only a numeric IPv4 address is accepted: a host name would stall the thread in a lookup.
    const auto parts = split (copy);
    Poco::Net::IPAddress ip;

    if (!parts || !Poco::Net::IPAddress::tryParse (parts->address, ip) || ip.family() != Poco::Net::IPAddress::IPv4)
        throw Poco::Net::InvalidAddressException (copy);

    return { ip, static_cast<Poco::UInt16> (parts->port != 0 ? parts->port : defaultPort) };
}

std::string HubAddress::describe (const std::string& addressText, int portWhenNoneNamed)
{
    const auto parts = split (addressText);

    if (!parts)
        return addressText;

    return parts->address + ":" + std::to_string (parts->port != 0 ? parts->port : portWhenNoneNamed);
}

std::optional<HubAddress::Parts> HubAddress::split (const std::string& addressText)
{
    // Only the first colon splits, so "a:b:1" leaves "b:1" as the digits, and the digit check
    // rejects them.
    const auto colon = addressText.find (':');

    if (colon == std::string::npos)
        return Parts { addressText, 0 };

    const auto digits = addressText.substr (colon + 1);
    const auto isDigit = [] (char c)
    {
        return std::isdigit ((unsigned char) c) != 0;
    };

    // With at most five digits stoi stays within int; "99999" passes this check and is refused by
    // the range check below.
    if (digits.empty() || digits.size() > 5 || !std::all_of (digits.begin(), digits.end(), isDigit))
        return std::nullopt;

    const auto port = std::stoi (digits);

    if (port < 1 || port > 65535)
        return std::nullopt;

    return Parts { addressText.substr (0, colon), port };
}
