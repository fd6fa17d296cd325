#include "support/LinkCutter.h"

#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>

#include <array>

namespace
{
const Poco::Timespan tick (0, 20000); // the longest the relay sleeps before it looks at a cut or a stop

bool isReadable (Poco::Net::Socket& socket) { return socket.poll (Poco::Timespan (0), Poco::Net::Socket::SELECT_READ); }

/** Reads what has arrived; false once the peer has closed, or on an error. */
bool receive (Poco::Net::StreamSocket& socket, std::array<char, 65536>& buffer, int& size)
{
    try
    {
        size = socket.receiveBytes (buffer.data(), (int) buffer.size());
        return size > 0;
    }
    catch (const Poco::Exception&)
    {
        return false;
    }
}
} // namespace

LinkCutter::LinkCutter (const std::string& hubAddressToUse, int hubPortToUse, const std::string& listenAddress)
    : hubAddress (hubAddressToUse),
      hubPort (hubPortToUse),
      listener (Poco::Net::SocketAddress (listenAddress, 0))
{
    port = listener.address().port();
    thread = std::thread ([this] { relay(); });
}

LinkCutter::~LinkCutter()
{
    stopping = true;
    thread.join();
}

void LinkCutter::cut()
{
    const std::lock_guard<std::mutex> held (lock);

    for (auto& pair : pairs)
        pair->silent = true;

    silent = true;
}

void LinkCutter::mend() { silent = false; }

void LinkCutter::endSilentConnections (bool deliverLastWords)
{
    const std::lock_guard<std::mutex> held (lock);

    for (auto pair = pairs.begin(); pair != pairs.end();)
    {
        if (!(*pair)->silent)
        {
            ++pair;
            continue;
        }

        if (deliverLastWords)
            while (isReadable ((*pair)->instance) && forward ((*pair)->instance, (*pair)->hub))
                ;

        (*pair)->hub.close();
        (*pair)->instance.close();
        pair = pairs.erase (pair);
    }
}

//==============================================================================
void LinkCutter::relay()
{
    while (!stopping)
    {
        Poco::Net::Socket::SocketList readable, writable, failed;
        {
            const std::lock_guard<std::mutex> held (lock);

            if (!silent)
                readable.push_back (listener);

            for (auto& pair : pairs)
            {
                readable.push_back (pair->hub);

                if (!pair->silent && !silent)
                    readable.push_back (pair->instance);
            }
        }

        if (Poco::Net::Socket::select (readable, writable, failed, tick) == 0)
            continue;

        if (!silent && isReadable (listener))
            acceptWaiting();

        const std::lock_guard<std::mutex> held (lock);

        for (auto pair = pairs.begin(); pair != pairs.end();)
        {
            auto& [instance, hub, pairSilent] = **pair;
            auto open = true;

            // What the hub sends over a silent connection is lost on the way; its TCP never knows.
            if (isReadable (hub))
                open = (pairSilent || silent) ? drain (hub) : forward (hub, instance);

            if (open && !pairSilent && !silent && isReadable (instance))
                open = forward (instance, hub);

            pair = open ? std::next (pair) : pairs.erase (pair);
        }
    }
}

void LinkCutter::acceptWaiting()
{
    auto pair = std::make_unique<Pair>();
    pair->instance = listener.acceptConnection();

    try
    {
        pair->hub.connect (Poco::Net::SocketAddress (hubAddress, (Poco::UInt16) hubPort));
    }
    catch (const Poco::Exception&)
    {
        return; // no hub: the instance's connection ends
    }

    const std::lock_guard<std::mutex> held (lock);
    pairs.push_back (std::move (pair));
}

bool LinkCutter::forward (Poco::Net::StreamSocket& from, Poco::Net::StreamSocket& to)
{
    std::array<char, 65536> buffer;
    int size = 0;

    if (!receive (from, buffer, size))
        return false;

    try
    {
        for (int sent = 0; sent < size;)
            sent += to.sendBytes (buffer.data() + sent, size - sent);
    }
    catch (const Poco::Exception&)
    {
        return false;
    }

    return true;
}

bool LinkCutter::drain (Poco::Net::StreamSocket& socket)
{
    std::array<char, 65536> buffer;
    int size = 0;
    return receive (socket, buffer, size);
}
