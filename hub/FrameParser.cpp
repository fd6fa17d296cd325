/*
 * Decodes one hub sub-message at a time. A 2-byte length comes first, then a 4-byte tag picks the
 * decoder, and a marker byte at offset 6 decides whether the payload is read; control changes and
 * named messages are read from offset 7 on. Every path returns a step that is never more than
 * available, and that is at least 1 whenever available is not 0, so a walk over the bytes always
 * moves forward. parseFrames decodes a whole block by feeding it to a fresh FrameReassembler.
 */
#include "hub/FrameParser.h"

#include "hub/Commands.h"
#include "hub/FrameReassembler.h"
#include "hub/HubProtocol.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace
{
using namespace HubProtocol;

enum class Tag
{
    unknown,
    hardwareRegistration,
    pluginRegistration,
    controlChange,
    availableHardware,
    hardwareTarget,
    connectionLost
};

// Compares exactly 4 bytes at tag; the caller has already checked that they are readable. A tag
// that matches none of the known ones maps to unknown.
Tag findTag (const uint8_t* tag)
{
    static constexpr std::pair<const char*, Tag> knownTags[] = {
        { Tags::hardwareRegistration, Tag::hardwareRegistration },
        { Tags::pluginRegistration, Tag::pluginRegistration },
        { Tags::controlChange, Tag::controlChange },
        { Tags::availableHardware, Tag::availableHardware },
        { Tags::hardwareTarget, Tag::hardwareTarget },
        { Tags::connectionLost, Tag::connectionLost },
    };

    for (const auto& [name, known] : knownTags)
        if (std::memcmp (tag, name, 4) == 0)
            return known;

    return Tag::unknown;
}

// The result is capped at maxFrameSize so that it fits uint16_t. When fields are cut off by the
// end of the bytes, this step takes in everything that remains.
uint16_t consumeAll (size_t available) { return static_cast<uint16_t> (std::min (available, maxFrameSize)); }

/** A known tag whose payload marker is not 1: the payload is not read. */
uint16_t parseUnmarked (Tag tag, CommandBatch& commands)
{
    // An unmarked plug-in registration consumes 6 bytes. An unmarked hardware registration yields
    // a command with an empty name and id 0. Every other known tag consumes 7 bytes.
    if (tag == Tag::pluginRegistration)
        return 6;

    if (tag == Tag::hardwareRegistration)
        commands.push_back (std::make_shared<HardwareRegistrationCommand> (std::string(), uint16_t { 0 }));

    return 7;
}

uint16_t parseControl (const uint8_t* data, size_t available, CommandBatch& commands)
{
    // A control sub-message takes 10 bytes: the 7-byte head, then the id at offset 7 and the value
    // at offsets 8 and 9.
    if (available < controlSubMessageSize)
        return consumeAll (available);

    commands.push_back (std::make_shared<ControlChangedCommand> (data[7], readUInt16 (data + 8)));
    return static_cast<uint16_t> (controlSubMessageSize);
}

void addNamedCommand (Tag tag, std::string name, const uint8_t* trailing, CommandBatch& commands)
{
    switch (tag)
    {
        case Tag::hardwareRegistration:
            commands.push_back (
                std::make_shared<HardwareRegistrationCommand> (std::move (name), readUInt16 (trailing)));
            break;
        case Tag::pluginRegistration:
            commands.push_back (std::make_shared<PluginRegistrationCommand> (std::move (name), readUInt16 (trailing)));
            break;
        case Tag::availableHardware:
            commands.push_back (std::make_shared<AvailableHardwareCommand> (std::move (name), trailing[0]));
            break;
        case Tag::hardwareTarget:
            commands.push_back (std::make_shared<HardwareTargetCommand> (std::move (name), trailing[0] != 0));
            break;
        case Tag::connectionLost:
            commands.push_back (std::make_shared<ConnectionToHardwareLostCommand> (std::move (name), trailing[0]));
            break;
        case Tag::controlChange:
        case Tag::unknown:
            break;
    }
}

/** Sub-messages carrying a name: name length at offset 7, the name, then a 1- or 2-byte field. */
uint16_t parseNamed (Tag tag, const uint8_t* data, size_t available, CommandBatch& commands)
{
    // The name-length byte at offset 7 must be readable before the size of the sub-message can be
    // known.
    if (available < subMessageHeadSize + 1)
        return consumeAll (available);

    const size_t nameLength = data[7];

    if (nameLength > maxReceivedNameLength)
    {
        // Other tags step over only 6 bytes; decodeFrame then moves on by the declared length
        // whenever that length is larger.
        if (tag != Tag::pluginRegistration)
            return 6;

        // Kept for the hub's sake: an over-long registration still yields one, which never matches.
        commands.push_back (std::make_shared<PluginRegistrationCommand> (std::string(), uint16_t { 0 }));
        return 8;
    }

    const bool hasIdField = tag == Tag::hardwareRegistration || tag == Tag::pluginRegistration;
    // Example: a hardware registration named "AB" takes 7 + 1 + 2 + 2 = 12 bytes; an availability
    // entry with the same name takes 11.
    const size_t consumed = subMessageHeadSize + 1 + nameLength + (hasIdField ? 2 : 1);

    if (consumed > available)
        return consumeAll (available);

    // A zero byte inside the name ends it.
    const auto* name = reinterpret_cast<const char*> (data + 8);
    addNamedCommand (tag, std::string (name, strnlen (name, nameLength)), data + 8 + nameLength, commands);
    return static_cast<uint16_t> (consumed);
}
} // namespace

uint16_t parseSubMessage (const uint8_t* data, size_t available, CommandBatch& commands)
{
    if (available < 2)
        return consumeAll (available);

    const auto length = readUInt16 (data);

    // A zero length consumes only the length field, so zero padding is walked two bytes at a time.
    if (length == 0)
        return 2;

    if (available < subMessageHeadSize)
        return consumeAll (available);

    const auto tag = findTag (data + 2);

    // An unknown tag is stepped over by its declared length, capped at the bytes available; a
    // declared length of 1 moves just one byte.
    if (tag == Tag::unknown)
        return static_cast<uint16_t> (std::min<size_t> (length, consumeAll (available)));

    if (data[6] != payloadMarker)
        return parseUnmarked (tag, commands);

    if (tag == Tag::controlChange)
        return parseControl (data, available, commands);

    return parseNamed (tag, data, available, commands);
}

void parseFrames (const uint8_t* data, uint16_t size, CommandBatch& commands)
{
    // Each call uses a fresh reassembler, so the bytes of a frame cut by the end of the block are
    // dropped and never carried into the next call.
    FrameReassembler().feed (data, size, commands);
}
