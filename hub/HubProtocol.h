#pragma once

#include <cstddef>
#include <cstdint>

/** Sizes, limits and markers of the framed protocol spoken with the hardware hub.

    A frame is an 18-byte header (magic "#=", version 1, body length, sub-message count,
    twelve reserved zero bytes) followed by tagged sub-messages. Every sub-message starts
    with its length, a 4-character tag and a payload marker. Integers are little-endian.
*/
namespace HubProtocol
{
/** The hub's TCP port. */
constexpr int defaultPort = 33017;

constexpr size_t maxFrameSize = 1024;
constexpr size_t frameHeaderSize = 18;
constexpr size_t subMessageHeadSize = 7;

constexpr uint8_t magic0 = 0x23; // '#'
constexpr uint8_t magic1 = 0x3D; // '='
constexpr uint8_t version = 1;
constexpr uint8_t payloadMarker = 1;

/** Longest name a receiver accepts. */
constexpr size_t maxReceivedNameLength = 64;
/** Longest names that fit the registration and claim messages the plug-in writes. */
constexpr size_t maxRegistrationNameLength = 42;
constexpr size_t maxTargetNameLength = 43;

/** Byte sizes of the fixed-size frames the plug-in sends. */
constexpr size_t pingFrameSize = frameHeaderSize + subMessageHeadSize;
constexpr size_t controlSubMessageSize = subMessageHeadSize + 3;
constexpr size_t controlFrameSize = frameHeaderSize + controlSubMessageSize;

/** Control ids 0 to 21 are the unit's front panel; 22 carries its gain meter reading. */
constexpr int numControls = 22;
constexpr uint8_t meterControlId = 22;

/** Values of the state byte of a hardware list entry. */
constexpr uint8_t unitAvailable = 1;
constexpr uint8_t unitClaimed = 0;
constexpr uint8_t unitRemoved = 0xFF;

/** Values of the flag byte of a lost-connection message. */
constexpr uint8_t unitWentAway = 0;
constexpr uint8_t unitReclaimed = 1;

namespace Tags
{
constexpr char hardwareRegistration[] = "REGX";
constexpr char pluginRegistration[] = "PLUG";
constexpr char ping[] = "PING";
constexpr char controlChange[] = "CTRL";
constexpr char availableHardware[] = "AHWL";
constexpr char hardwareTarget[] = "HATG";
constexpr char connectionLost[] = "CTHL";
} // namespace Tags

inline uint16_t readUInt16 (const uint8_t* bytes) noexcept
{
    return static_cast<uint16_t> (bytes[0] | (bytes[1] << 8));
}

inline void writeUInt16 (uint8_t* bytes, uint16_t value) noexcept
{
    bytes[0] = static_cast<uint8_t> (value & 0xFF);
    bytes[1] = static_cast<uint8_t> (value >> 8);
}
} // namespace HubProtocol
