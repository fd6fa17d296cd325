#pragma once

#include "hub/ControlValues.h"
#include "hub/MasterCommunicator.h"

#include <atomic>
#include <string>

/** The processor's link to the hub: owns the communicator, remembers whether it was started,
    and writes the frames the processor sends.
*/
class HubConnection
{
public:
    /** The port and timings are the hub's and the product's; others are only for tests. */
    explicit HubConnection (PvnCommunicationMessageHandler& handler, int port = HubProtocol::defaultPort,
                            const HubLinkTimings& timings = {});

    /** Any thread; see MasterCommunicator. */
    void setHubAddress (const std::string& ipv4Address);
    void start (const std::string& name, uint16_t clientId);
    void stop();

    bool isStarted() const noexcept { return started; }
    bool isRegistered() const noexcept { return communicator.isRegistered(); }

    /** Any thread; they never wait, allocate or lock. Each returns whether the frame was queued:
        false when not connected, when the queue is full, or when there is nothing to send (a
        name too long, an empty map). Control values refused for a full queue are made good by
        the handler's controlsDropped.
    */
    bool sendControl (uint8_t controlId, uint16_t value);
    bool sendHardwareTarget (const std::string& name);
    bool sendControls (const ControlValues& values);

private:
    MasterCommunicator communicator;
    std::atomic<bool> started { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HubConnection)
};
