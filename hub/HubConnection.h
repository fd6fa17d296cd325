#pragma once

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
    void setHubAddressSource (HubAddress::Source source);
    void start (const std::string& name, uint16_t clientId);
    void stop();

    /** Any thread but the link's own: ends the current connection, which the hub takes as
        giving back the unit it granted; the link connects again at once. */
    void reconnect() { communicator.reconnect(); }

    bool isStarted() const noexcept { return started; }
    bool isRegistered() const noexcept { return communicator.isRegistered(); }

    /** Any thread, the audio thread included; they never wait, allocate or lock. See
        MasterCommunicator: a control's new value sent on its own, kept for the next set of every
        value, and that set asked for. */
    bool sendControl (uint8_t controlId, uint16_t value) { return communicator.sendControl (controlId, value); }
    void noteControl (uint8_t controlId, uint16_t value) noexcept { communicator.noteControl (controlId, value); }
    void sendAllControls() noexcept { communicator.sendAllControls(); }

    /** Any thread, without waiting: claims the named unit. False when not connected, when the
        queue is full, or when the name is too long to send. */
    bool sendHardwareTarget (const std::string& name);

    /** Any thread: see MasterCommunicator. */
    uint32_t getNumControlsRefused() const noexcept { return communicator.getNumControlsRefused(); }
    uint32_t getNumFullSetsWritten() const noexcept { return communicator.getNumFullSetsWritten(); }

private:
    MasterCommunicator communicator;
    std::atomic<bool> started { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HubConnection)
};
