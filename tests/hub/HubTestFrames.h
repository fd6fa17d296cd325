#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** Byte builders for hand-made, possibly malformed, hub frames. */
namespace HubTestFrames
{
using Bytes = std::vector<uint8_t>;

/** "23 3D 01" → { 0x23, 0x3D, 0x01 }. */
Bytes fromHex (const std::string& hex);

Bytes zeros (size_t count);
Bytes concat (const std::vector<Bytes>& parts);

/** A sub-message whose length field counts its 7-byte head and the payload. */
Bytes subMessage (const std::string& tag, const Bytes& payload, uint8_t marker = 1);

/** A name payload: length byte, name bytes, then the trailing bytes. */
Bytes namePayload (const std::string& name, const Bytes& trailing);

/** The 18-byte header, then the sub-messages; the count defaults to their number. */
Bytes frame (const std::vector<Bytes>& subMessages, int count = -1);

/** The frame with another protocol version in its header. */
Bytes withVersion (Bytes frame, uint8_t version);

/** The frame with another body length in its header. */
Bytes withBodyLength (Bytes frame, uint16_t length);

/** The sub-message with another value in its length field. */
Bytes withLengthField (Bytes subMessage, uint16_t length);

std::string repeatedName (char character, size_t length);

/** One way a byte stream may arrive: the pieces that successive reads return. */
struct Delivery
{
    std::string description;
    std::vector<Bytes> pieces;
};

/** The stream whole, cut in two at every point, in 1-byte pieces, and in pieces of random
    sizes of up to 1024 bytes (seeded, so the same every run). */
std::vector<Delivery> waysToDeliver (const Bytes& stream);
} // namespace HubTestFrames
