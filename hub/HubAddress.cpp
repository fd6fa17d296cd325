#include "hub/HubAddress.h"

#include <Poco/Net/IPAddress.h>
#include <Poco/Net/NetException.h>

HubAddress::HubAddress (int portToUse)
    : port (portToUse)
{
}

void HubAddress::set (const std::string& ipv4Address)
{
    const Poco::FastMutex::ScopedLock scopedLock (lock);
    address = ipv4Address;
}

Poco::Net::SocketAddress HubAddress::getSocketAddress()
{
    std::string text;
    {
        const Poco::FastMutex::ScopedLock scopedLock (lock);
        text = address;
    }

    // Only a numeric IPv4 address is accepted: a host name would stall the thread in a lookup.
    Poco::Net::IPAddress ip;

    if (!Poco::Net::IPAddress::tryParse (text, ip) || ip.family() != Poco::Net::IPAddress::IPv4)
        throw Poco::Net::InvalidAddressException (text);

    return { ip, static_cast<Poco::UInt16> (port) };
}
