/*
 * Sends the hub's frames to one client over its socket, optionally tracing each frame and passing
 * it through a scrambler that splits the writes. A failed send shuts the socket down instead of
 * throwing out of send, and the serving thread then notices the ended connection and removes it.
 */
#include "HubClientConnection.h"

#include "HubFrameBuilder.h"
#include "hub/HubSocket.h"

#include <Poco/Net/NetException.h>

namespace
{
void sendAll (Poco::Net::StreamSocket& socket, const std::vector<uint8_t>& bytes)
{
    size_t sent = 0;

    // sendBytes may take only part of the buffer, so this loops until every byte is out; a call
    // that sends nothing throws, and send catches that.
    while (sent < bytes.size())
    {
        const auto result =
            socket.sendBytes (bytes.data() + sent, static_cast<int> (bytes.size() - sent), HubSocket::sendFlags);

        if (result <= 0)
            throw Poco::Net::NetException ("send made no progress");

        sent += static_cast<size_t> (result);
    }
}
} // namespace

HubClientConnection::HubClientConnection (const HubTrace& traceToUse)
    : trace (traceToUse)
{
}

void HubClientConnection::send (HubFrameBuilder& frame, bool traced)
{
    const auto& bytes = frame.getBytes();

    if (traced && trace.isOn())
    {
        // A fresh decoder is used so that tracing outgoing frames leaves the reader of this
        // client's incoming frames untouched.
        HubFrameReader decoder;

        for (const auto& decoded : decoder.feed (bytes.data(), bytes.size()))
            trace.write ("client " + std::to_string (info.id) + " -> " + HubFrameReader::describe (decoded));
    }

    try
    {
        if (scrambler == nullptr)
            sendAll (socket, bytes);
        else
            for (const auto& piece : scrambler->scramble (bytes))
                sendAll (socket, piece);
    }
    catch (const Poco::Exception&)
    {
        // A client that cannot take its messages is dropped by the serving thread.
        shutDown();
    }
}

void HubClientConnection::shutDown()
{
    try
    {
        socket.shutdown();
    }
    catch (const Poco::Exception&)
    {
        // Already down.
    }
}
