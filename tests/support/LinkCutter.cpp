#include "support/LinkCutter.h"

#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>

#include <algorithm>
#include <array>

namespace
{
const Poco::Timespan tick (0, 20000); // the longest the relay sleeps before it looks at a cut or a stop

/** False also for a socket closed meanwhile. */
bool isReadable (Poco::Net::Socket& socket)
{
    try
    {
        return socket.poll (Poco::Timespan (0), Poco::Net::Socket::SELECT_READ);
    }
    catch (const Poco::Exception&)
    {
        return false;
    }
}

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

LinkCutter::LinkCutter (const std::string& hubAddressToUse, int hubPortToUse,
                        const std::vector<std::string>& listenAddresses)
    : hubAddress (hubAddressToUse),
      hubPort (hubPortToUse)
{
    for (const auto& address : listenAddresses)
    {
        listeners.emplace_back (Poco::Net::SocketAddress (address, (Poco::UInt16) port));
        port = listeners.back().address().port();
    }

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
    // The relay's thread alone touches the sockets: it ends them at its next round.
    std::unique_lock<std::mutex> held (lock);
    endRequest = deliverLastWords ? EndRequest::withLastWords : EndRequest::withoutLastWords;
    ended.wait (held, [this] { return endRequest == EndRequest::none; });
}

bool LinkCutter::hasSilentConnections()
{
    const std::lock_guard<std::mutex> held (lock);
    return std::any_of (pairs.begin(), pairs.end(), [] (auto& pair) { return pair->silent && !pair->ended; });
}

void LinkCutter::endSilentPairs()
{
    std::lock_guard<std::mutex> held (lock);

    if (endRequest == EndRequest::none)
        return;

    for (auto& pair : pairs)
    {
        if (!pair->silent)
            continue;

        if (endRequest == EndRequest::withLastWords)
            while (isReadable (pair->instance) && forward (pair->instance, pair->hub))
                ;

        pair->ended = true;
        pair->hub.close();
        pair->instance.close();
    }

    endRequest = EndRequest::none;
    ended.notify_all();
}

//==============================================================================
void LinkCutter::relay()
{
    while (!stopping)
    {
        endSilentPairs();
        std::vector<std::shared_ptr<Pair>> current;
        {
            const std::lock_guard<std::mutex> held (lock);
            pairs.erase (std::remove_if (pairs.begin(), pairs.end(), [] (auto& pair) { return pair->ended.load(); }),
                         pairs.end());
            current = pairs;
        }

        Poco::Net::Socket::SocketList readable (listeners.begin(), listeners.end()), writable, failed;

        for (auto& pair : current)
        {
            readable.push_back (pair->hub);

            if (!pair->silent && !silent)
                readable.push_back (pair->instance);
        }

        // A socket in the list may be closed meanwhile (endSilentConnections): the next round leaves it out.
        try
        {
            if (Poco::Net::Socket::select (readable, writable, failed, tick) == 0)
                continue;
        }
        catch (const Poco::Exception&)
        {
            continue;
        }

        for (auto& listener : listeners)
            if (isReadable (listener))
                acceptWaiting (listener);

        for (auto& pair : current)
            relayPair (*pair);
    }
}

void LinkCutter::relayPair (Pair& pair)
{
    if (pair.ended)
        return;

    auto open = true;

    // What the hub sends over a silent connection is lost on the way; its TCP never knows.
    if (isReadable (pair.hub))
        open = (pair.silent || silent) ? drain (pair.hub) : forward (pair.hub, pair.instance);

    if (open && !pair.silent && !silent && isReadable (pair.instance))
        open = forward (pair.instance, pair.hub);

    if (!open)
        pair.ended = true;
}

void LinkCutter::acceptWaiting (Poco::Net::ServerSocket& listener)
{
    auto pair = std::make_shared<Pair>();

    try
    {
        pair->instance = listener.acceptConnection();
    }
    catch (const Poco::Exception&)
    {
        return;
    }

    // No way through: the attempt fails at once, and what it sent is lost.
    if (silent)
        return;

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
