#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** Builds one frame from the hub to a client, sub-message by sub-message. */
class HubFrameBuilder
{
public:
    HubFrameBuilder();

    HubFrameBuilder& addPluginRegistration (const std::string& name, uint16_t clientId);
    HubFrameBuilder& addControl (uint8_t controlId, uint16_t value);
    HubFrameBuilder& addAvailableHardware (const std::string& name, uint8_t state);
    HubFrameBuilder& addHardwareTarget (const std::string& name, bool success);
    HubFrameBuilder& addConnectionLost (const std::string& name, uint8_t reclaimed);
    HubFrameBuilder& addPing();

    /** Bytes a hardware list entry for that name adds to a frame. */
    static size_t getListEntrySize (const std::string& name) { return 9 + name.size(); }

    size_t getSize() const noexcept { return bytes.size(); }
    int getNumSubMessages() const noexcept { return count; }

    /** The finished frame, with its header filled in. */
    const std::vector<uint8_t>& getBytes();

private:
    HubFrameBuilder& addSubMessage (const char* tag, const std::vector<uint8_t>& payload);
    HubFrameBuilder& addNamed (const char* tag, const std::string& name, const std::vector<uint8_t>& trailing);

    std::vector<uint8_t> bytes;
    int count = 0;
};
