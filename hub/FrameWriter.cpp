/*
 * Builds outgoing frames in place. The sub-messages are written after the 18-byte header first,
 * and the header is then given their total length and count. Every writer returns the frame's
 * size; when a name is too long or a batch of control changes would not fit, it returns 0 without
 * writing anything. Each sub-message carries its own length, its tag and the payload marker, laid
 * out as parseSubMessage reads them.
 */
#include "hub/FrameWriter.h"

#include "hub/HubProtocol.h"

#include <array>
#include <cstring>

namespace
{
using namespace HubProtocol;

void writeHeader (uint8_t* frame, size_t bodyLength, uint8_t count)
{
    frame[0] = magic0;
    frame[1] = magic1;
    frame[2] = version;
    writeUInt16 (frame + 3, static_cast<uint16_t> (bodyLength));
    frame[5] = count;
    // Bytes 6 to 17 of the header are always zero.
    std::memset (frame + 6, 0, frameHeaderSize - 6);
}

/** Writes the head of a sub-message and returns where its payload starts. */
uint8_t* writeSubMessageHead (uint8_t* subMessage, size_t length, const char* tag)
{
    writeUInt16 (subMessage, static_cast<uint16_t> (length));
    std::memcpy (subMessage + 2, tag, 4);
    subMessage[6] = payloadMarker;
    return subMessage + subMessageHeadSize;
}

/** A frame with one sub-message: name length, name bytes, then the trailing bytes. */
uint16_t writeNamedFrame (uint8_t* frame, const char* tag, const char* name, size_t maxNameLength,
                          const uint8_t* trailing, size_t trailingSize)
{
    // A null name is written as an empty one.
    const auto nameLength = name != nullptr ? std::strlen (name) : 0;

    if (nameLength > maxNameLength)
        return 0;

    // Example: a plug-in registration named "Hub" takes 7 + 1 + 3 + 2 = 13 bytes, which makes a
    // 31-byte frame.
    const auto subMessageLength = subMessageHeadSize + 1 + nameLength + trailingSize;
    auto* payload = writeSubMessageHead (frame + frameHeaderSize, subMessageLength, tag);
    payload[0] = static_cast<uint8_t> (nameLength);
    std::memcpy (payload + 1, name, nameLength);
    std::memcpy (payload + 1 + nameLength, trailing, trailingSize);

    writeHeader (frame, subMessageLength, 1);
    return static_cast<uint16_t> (frameHeaderSize + subMessageLength);
}

void writeControlSubMessage (uint8_t* subMessage, uint8_t controlId, uint16_t value)
{
    auto* payload = writeSubMessageHead (subMessage, controlSubMessageSize, Tags::controlChange);
    payload[0] = controlId;
    writeUInt16 (payload + 1, value);
}

bool controlFrameFits (uint8_t count, uint16_t capacity)
{
    // The last sub-message starts at 18 + 10 * (count - 1) and needs 28 bytes from there.
    const auto lastStart = frameHeaderSize + controlSubMessageSize * (count - 1u);
    const auto frameSize = frameHeaderSize + controlSubMessageSize * count;
    // Example with capacity 1024: 49 changes make a 508-byte frame, within half the capacity, so
    // they fit; 50 changes make 518 bytes and do not, so such a frame holds at most 49.
    return lastStart + controlFrameSize <= capacity && frameSize <= capacity / 2u;
}
} // namespace

uint16_t writePluginRegistration (uint8_t* frame, uint16_t clientId, const char* name)
{
    uint8_t id[2];
    writeUInt16 (id, clientId);
    return writeNamedFrame (frame, Tags::pluginRegistration, name, maxRegistrationNameLength, id, sizeof (id));
}

uint16_t writePing (uint8_t* frame)
{
    // A ping is a bare head with no payload.
    writeSubMessageHead (frame + frameHeaderSize, subMessageHeadSize, Tags::ping);
    writeHeader (frame, subMessageHeadSize, 1);
    return static_cast<uint16_t> (pingFrameSize);
}

uint16_t writeHardwareTarget (uint8_t* frame, const char* name)
{
    // The single trailing flag byte is always 0.
    const uint8_t flag = 0;
    return writeNamedFrame (frame, Tags::hardwareTarget, name, maxTargetNameLength, &flag, 1);
}

uint16_t writeControlChange (uint8_t* frame, uint8_t controlId, uint16_t value)
{
    return writeControlChanges (frame, &controlId, &value, 1, static_cast<uint16_t> (maxFrameSize));
}

uint16_t writeControlChanges (uint8_t* frame, const uint8_t* controlIds, const uint16_t* values, uint8_t count,
                              uint16_t capacity)
{
    // Count 0 is rejected first, since count - 1u would wrap inside controlFrameFits.
    if (count == 0 || !controlFrameFits (count, capacity))
        return 0;

    for (size_t i = 0; i < count; ++i)
        writeControlSubMessage (frame + frameHeaderSize + i * controlSubMessageSize, controlIds[i], values[i]);

    writeHeader (frame, controlSubMessageSize * count, count);
    return static_cast<uint16_t> (frameHeaderSize + controlSubMessageSize * count);
}

uint16_t writeControlDump (uint8_t* frame, const ControlValues& values)
{
    // A map keyed by bytes holds at most 256 entries; more than 255 can never fit a frame.
    if (values.size() > 255)
        return 0;

    std::array<uint8_t, 256> ids {};
    std::array<uint16_t, 256> rawValues {};
    uint8_t count = 0;

    // The map yields ids in ascending order, so the frame lists them in that order.
    for (const auto& [id, value] : values)
    {
        ids[count] = id;
        // A negative value goes out as its two's complement: -1 is sent as 0xFFFF.
        rawValues[count] = static_cast<uint16_t> (value);
        ++count;
    }

    return writeControlChanges (frame, ids.data(), rawValues.data(), count, static_cast<uint16_t> (maxFrameSize));
}
