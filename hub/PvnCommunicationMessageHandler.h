#pragma once

#include "hub/ICommand.h"

/** Receives what the hub link decodes, and the state of the link. */
class PvnCommunicationMessageHandler
{
public:
    virtual ~PvnCommunicationMessageHandler() = default;

    /** Called on the receive thread with every non-empty batch, in decoding order. */
    virtual void handleCommands (std::vector<std::shared_ptr<ICommand>>& commands) = 0;

    /** Called with 1 on the receive thread when the hub acknowledges the registration,
        and with 0 on the send or receive thread whenever the connection fails. */
    virtual void connectionStateChanged (const int& state) = 0;
};
