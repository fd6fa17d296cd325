/*
 * Builds the bytes of one hub-to-client frame: a header of frameHeaderSize bytes, then
 * sub-messages appended one after another. Each sub-message has a 16-bit length that counts its
 * own head, the four tag characters, a payload marker, and the payload. Tags that carry a name go
 * through addNamed(), which prefixes the name with its length in one byte. The body length and
 * sub-message count in the header are only written by getBytes(), so it must be called after the
 * last add.
 */
#include "HubFrameBuilder.h"

#include "hub/HubProtocol.h"

#include <algorithm>

using namespace HubProtocol;

// The header starts zeroed; bytes 3 and 4 (body length) and byte 5 (count) stay zero until
// getBytes().
HubFrameBuilder::HubFrameBuilder()
    : bytes (frameHeaderSize, 0)
{
    bytes[0] = magic0;
    bytes[1] = magic1;
    bytes[2] = version;
}

HubFrameBuilder& HubFrameBuilder::addPluginRegistration (const std::string& name, uint16_t clientId)
{
    // The client id follows the name, low byte first.
    return addNamed (Tags::pluginRegistration, name, { uint8_t (clientId & 0xFF), uint8_t (clientId >> 8) });
}

HubFrameBuilder& HubFrameBuilder::addControl (uint8_t controlId, uint16_t value)
{
    // For control 5 and value 0x1234 the payload is {5, 0x34, 0x12}, giving a sub-message of
    // subMessageHeadSize + 3 bytes.
    return addSubMessage (Tags::controlChange, { controlId, uint8_t (value & 0xFF), uint8_t (value >> 8) });
}

HubFrameBuilder& HubFrameBuilder::addAvailableHardware (const std::string& name, uint8_t state)
{
    return addNamed (Tags::availableHardware, name, { state });
}

HubFrameBuilder& HubFrameBuilder::addHardwareTarget (const std::string& name, bool success)
{
    return addNamed (Tags::hardwareTarget, name, { uint8_t (success ? 1 : 0) });
}

HubFrameBuilder& HubFrameBuilder::addConnectionLost (const std::string& name, uint8_t reclaimed)
{
    return addNamed (Tags::connectionLost, name, { reclaimed });
}

HubFrameBuilder& HubFrameBuilder::addPing() { return addSubMessage (Tags::ping, {}); }

const std::vector<uint8_t>& HubFrameBuilder::getBytes()
{
    // Recomputed on each call, so adding more and calling again yields a correct header.
    writeUInt16 (bytes.data() + 3, static_cast<uint16_t> (bytes.size() - frameHeaderSize));
    bytes[5] = static_cast<uint8_t> (count);
    return bytes;
}

HubFrameBuilder& HubFrameBuilder::addSubMessage (const char* tag, const std::vector<uint8_t>& payload)
{
    const auto start = bytes.size();
    bytes.resize (start + subMessageHeadSize);
    // The length includes the sub-message head, not just the payload.
    writeUInt16 (bytes.data() + start, static_cast<uint16_t> (subMessageHeadSize + payload.size()));
    std::copy (tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t> (start + 2));
    bytes[start + 6] = payloadMarker;
    bytes.insert (bytes.end(), payload.begin(), payload.end());
    ++count;
    return *this;
}

HubFrameBuilder& HubFrameBuilder::addNamed (const char* tag, const std::string& name,
                                            const std::vector<uint8_t>& trailing)
{
    std::vector<uint8_t> payload { static_cast<uint8_t> (name.size()) };
    payload.insert (payload.end(), name.begin(), name.end());
    payload.insert (payload.end(), trailing.begin(), trailing.end());
    return addSubMessage (tag, payload);
}
