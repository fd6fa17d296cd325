/*
 * Passes the link's life cycle to the owned communicator and keeps a started flag that follows the
 * last start or stop call.
 */
#include "hub/HubConnection.h"

#include "hub/FrameWriter.h"

HubConnection::HubConnection (PvnCommunicationMessageHandler& handler, int port, const HubLinkTimings& timings)
    : communicator (handler, port, timings)
{
}

void HubConnection::setHubAddressSource (HubAddress::Source source)
{
    communicator.setHubAddressSource (std::move (source));
}

void HubConnection::start (const std::string& name, uint16_t clientId)
{
    communicator.start (name, clientId);
    started = true;
}

void HubConnection::stop()
{
    communicator.stop();
    started = false;
}

bool HubConnection::sendHardwareTarget (const std::string& name)
{
    // The 1024-byte buffer is larger than the 70 bytes a claim frame can take.
    std::array<uint8_t, HubProtocol::maxFrameSize> frame;
    return communicator.enqueue (frame.data(), writeHardwareTarget (frame.data(), name.c_str()));
}
