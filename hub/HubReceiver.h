#pragma once

#include "hub/FrameReassembler.h"
#include "hub/HubLinkState.h"
#include "hub/PvnCommunicationMessageHandler.h"

#include <Poco/Activity.h>
#include <Poco/ThreadPool.h>

/** The receive side of the hub link: the receive thread, which blocks in its read while
    connected, decodes the hub's byte stream, recognises the echo of the registration and hands
    everything else to the handler. A read that fails or finds the connection closed ends the
    connection.
*/
class HubReceiver
{
public:
    HubReceiver (HubLinkState& link, PvnCommunicationMessageHandler& handler);

    /** The owner's, while it starts or stops the link. */
    void start (Poco::ThreadPool& pool) { receiveActivity.start (pool); }
    void requestStop() { receiveActivity.stop(); }
    void waitUntilStopped() { receiveActivity.wait(); }

private:
    void receiveLoop();
    void handleBlock (const uint8_t* block, int size, uint32_t connection);
    bool takeRegistration (CommandBatch& commands) const;

    HubLinkState& link;
    PvnCommunicationMessageHandler& handler;

    Poco::Activity<HubReceiver> receiveActivity { this, &HubReceiver::receiveLoop };

    // Receive thread only.
    FrameReassembler receivedStream;
    uint32_t streamConnection = 0; // the connection whose bytes receivedStream holds

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HubReceiver)
};
