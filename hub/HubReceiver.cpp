#include "hub/HubReceiver.h"

#include "hub/Commands.h"
#include "hub/HubProtocol.h"

#include <algorithm>
#include <array>

namespace
{
constexpr long disconnectedReadWaitMs = 500;
} // namespace

HubReceiver::HubReceiver (HubLinkState& linkToUse, PvnCommunicationMessageHandler& handlerToUse)
    : link (linkToUse),
      handler (handlerToUse)
{
}

void HubReceiver::receiveLoop()
{
    std::array<uint8_t, HubProtocol::maxFrameSize> block;

    while (!receiveActivity.isStopped() && !link.isStopping())
    {
        HubLinkState::Connection connection;

        if (!link.getConnectedConnection (connection))
        {
            link.waitForConnection (disconnectedReadWaitMs);
            continue;
        }

        // A frame left unfinished by a lost connection never gets its rest.
        if (connection.number != streamConnection)
        {
            receivedStream.reset();
            streamConnection = connection.number;
        }

        try
        {
            const auto received = connection.socket.receiveBytes (block.data(), static_cast<int> (block.size()));

            // 0 bytes: the hub closed the connection, or stop() shut it down.
            if (received <= 0)
                link.handleConnectionError (connection.number);
            else
                handleBlock (block.data(), received, connection.number);
        }
        catch (const Poco::Exception&)
        {
            link.handleConnectionError (connection.number);
        }
    }

    // A connection that no failed read has ended yet is ended here, and reported lost.
    link.endCurrentConnection();
}

void HubReceiver::handleBlock (const uint8_t* block, int size, uint32_t connection)
{
    CommandBatch commands;
    receivedStream.feed (block, static_cast<size_t> (size), commands);

    if (takeRegistration (commands) && link.acknowledgeRegistration (connection))
    {
        link.wakeSender(); // the send thread's waits depend on it
        handler.connectionStateChanged (1);
    }

    if (!commands.empty())
        handler.handleCommands (commands);
}

bool HubReceiver::takeRegistration (CommandBatch& commands) const
{
    // Only the first registration of a read is compared, and it is removed either way.
    const auto found = std::find_if (commands.begin(), commands.end(),
                                     [] (const auto& command)
                                     { return command->getType() == uint8_t (PluginRegistrationCommand::type); });

    if (found == commands.end())
        return false;

    const auto& echo = static_cast<const PluginRegistrationCommand&> (**found);
    const bool matches = echo.name == link.getRegistrationName() && echo.clientId == link.getClientId();
    commands.erase (found);
    return matches;
}
