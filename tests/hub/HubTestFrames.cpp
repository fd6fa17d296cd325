/*
 * Builds raw byte sequences for hub frames, including wrong ones, so tests can feed them to a
 * reader. Small pieces are joined by concat and wrapped by frame. The with* helpers then overwrite
 * header or length fields in copies. waysToDeliver splits a finished stream into the read patterns
 * a socket may produce.
 */
#include "HubTestFrames.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <utility>

namespace
{
/** The bytes with a little-endian 16-bit value written at the offset, as the protocol's lengths are. */
HubTestFrames::Bytes withUint16At (HubTestFrames::Bytes bytes, size_t offset, uint16_t value)
{
    // Low byte first, so 1006 (0x03EE) is stored as EE 03; offset + 1 must lie inside the bytes.
    bytes[offset] = uint8_t (value & 0xFF);
    bytes[offset + 1] = uint8_t (value >> 8);
    return bytes;
}
} // namespace

namespace HubTestFrames
{
Bytes fromHex (const std::string& hex)
{
    std::istringstream text (hex);
    Bytes bytes;
    unsigned int value = 0;

    // Reading stops at the first token that is not hex, and each value keeps only its low byte.
    while (text >> std::hex >> value)
        bytes.push_back (static_cast<uint8_t> (value));

    return bytes;
}

Bytes zeros (size_t count) { return Bytes (count, 0); }

Bytes concat (const std::vector<Bytes>& parts)
{
    Bytes bytes;

    for (const auto& part : parts)
        bytes.insert (bytes.end(), part.begin(), part.end());

    return bytes;
}

Bytes subMessage (const std::string& tag, const Bytes& payload, uint8_t marker)
{
    // Seven is two length bytes, a four-byte tag and the marker; a 999-byte payload gives 1006.
    const auto length = 7 + payload.size();
    Bytes bytes { uint8_t (length & 0xFF), uint8_t (length >> 8) };
    bytes.insert (bytes.end(), tag.begin(), tag.end());
    bytes.push_back (marker);
    bytes.insert (bytes.end(), payload.begin(), payload.end());
    return bytes;
}

Bytes namePayload (const std::string& name, const Bytes& trailing)
{
    // A name longer than 255 characters wraps its length byte modulo 256.
    Bytes bytes { uint8_t (name.size()) };
    bytes.insert (bytes.end(), name.begin(), name.end());
    bytes.insert (bytes.end(), trailing.begin(), trailing.end());
    return bytes;
}

Bytes frame (const std::vector<Bytes>& subMessages, int count)
{
    const auto body = concat (subMessages);
    // A negative count stands for the number of sub-messages; the count and body length are cut to
    // their fields.
    Bytes bytes { 0x23,
                  0x3D,
                  0x01,
                  uint8_t (body.size() & 0xFF),
                  uint8_t (body.size() >> 8),
                  uint8_t (count < 0 ? subMessages.size() : size_t (count)) };
    // Zeros fill the header out to 18 bytes before the body.
    bytes.resize (18, 0);
    bytes.insert (bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes withVersion (Bytes frame, uint8_t version)
{
    frame[2] = version;
    return frame;
}

Bytes withBodyLength (Bytes frame, uint16_t length) { return withUint16At (std::move (frame), 3, length); }

Bytes withLengthField (Bytes subMessage, uint16_t length) { return withUint16At (std::move (subMessage), 0, length); }

std::string repeatedName (char character, size_t length) { return std::string (length, character); }

std::vector<Delivery> waysToDeliver (const Bytes& stream)
{
    const auto piece = [&] (size_t from, size_t to)
    {
        return Bytes (stream.begin() + std::ptrdiff_t (from), stream.begin() + std::ptrdiff_t (to));
    };

    // A stream of n ≥ 1 bytes yields n + 2 deliveries; an empty one yields "whole" plus two empty
    // piece lists.
    std::vector<Delivery> deliveries { { "whole", { stream } } };

    for (size_t cut = 1; cut < stream.size(); ++cut)
        deliveries.push_back (
            { "cut after byte " + std::to_string (cut), { piece (0, cut), piece (cut, stream.size()) } });

    Delivery bytewise { "in 1-byte pieces", {} }, random { "in random pieces", {} };
    std::mt19937 generator (2024);

    for (size_t from = 0; from < stream.size(); ++from)
        bytewise.pieces.push_back (piece (from, from + 1));

    for (size_t from = 0; from < stream.size();)
    {
        // Pieces run from 1 to 1024 bytes, the last clipped at the stream's end.
        const auto to = std::min (stream.size(), from + 1 + generator() % 1024);
        random.pieces.push_back (piece (from, to));
        from = to;
    }

    deliveries.push_back (bytewise);
    deliveries.push_back (random);
    return deliveries;
}
} // namespace HubTestFrames
