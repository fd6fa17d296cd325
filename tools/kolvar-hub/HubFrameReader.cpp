/*
 * Gathers a client's received bytes into frames and decodes them into Message records. feed()
 * keeps unfinished bytes in pending between calls and scans from the front for a valid header.
 * Each complete body goes to decodeBody(), which walks sub-messages by their length fields and
 * passes each to decodeSubMessage() to check its payload against its tag. describe() turns a
 * decoded frame into one trace line.
 */
#include "HubFrameReader.h"

#include "hub/HubProtocol.h"

#include <sstream>

using namespace HubProtocol;

namespace
{
bool hasNameAndId (const std::string& tag)
{
    return tag == Tags::pluginRegistration || tag == Tags::hardwareRegistration;
}

bool hasNameAndFlag (const std::string& tag)
{
    return tag == Tags::hardwareTarget || tag == Tags::availableHardware || tag == Tags::connectionLost;
}
} // namespace

std::vector<HubFrameReader::Frame> HubFrameReader::feed (const uint8_t* data, size_t size)
{
    pending.insert (pending.end(), data, data + size);

    std::vector<Frame> frames;
    size_t start = 0;

    // Once fewer than a header's worth of bytes remain, they wait in pending for the next call.
    while (pending.size() - start >= frameHeaderSize)
    {
        const auto* header = pending.data() + start;

        // A bad header moves on one byte at a time, so after 3 stray bytes a valid frame is still
        // found, and skipped grows by 3.
        if (!isValidHeader (header))
        {
            ++start;
            ++skipped;
            continue;
        }

        const auto frameSize = frameHeaderSize + readUInt16 (header + 3);

        // The announced body has not fully arrived; bytes from start on are kept and the scan
        // resumes there next time.
        if (pending.size() - start < frameSize)
            break;

        frames.push_back (decodeBody (header + frameHeaderSize, frameSize - frameHeaderSize, header[5]));
        start += frameSize;
    }

    // Only fully consumed or skipped bytes are dropped from the buffer.
    pending.erase (pending.begin(), pending.begin() + static_cast<std::ptrdiff_t> (start));
    return frames;
}

bool HubFrameReader::isValidHeader (const uint8_t* header)
{
    const size_t bodyLength = readUInt16 (header + 3);
    // A zero count, a body too short for one sub-message head, or a total above maxFrameSize
    // rejects the header, which also caps how many bytes feed() will wait for.
    return header[0] == magic0 && header[1] == magic1 && header[2] == version && header[5] > 0 &&
           bodyLength >= subMessageHeadSize && frameHeaderSize + bodyLength <= maxFrameSize;
}

HubFrameReader::Frame HubFrameReader::decodeBody (const uint8_t* body, size_t bodyLength, int count)
{
    Frame frame;
    size_t position = 0;

    // The count from the header and the body length both bound the loop; bytes after the last
    // counted sub-message are ignored.
    for (int i = 0; i < count && position + subMessageHeadSize <= bodyLength; ++i)
    {
        const size_t length = readUInt16 (body + position);

        // A length that is too short or runs past the body ends the frame, and the messages before
        // it are kept.
        if (length < subMessageHeadSize || position + length > bodyLength)
            break;

        const std::string tag (reinterpret_cast<const char*> (body + position + 2), 4);
        auto message = decodeSubMessage (tag, body + position + subMessageHeadSize, length - subMessageHeadSize);
        // A wrong marker byte marks the message invalid but does not end the frame, as its length
        // was usable.
        message.valid = message.valid && body[position + 6] == payloadMarker;
        frame.push_back (message);
        position += length;
    }

    return frame;
}

HubFrameReader::Message HubFrameReader::decodeSubMessage (const std::string& tag, const uint8_t* payload,
                                                          size_t payloadSize)
{
    Message message;
    message.tag = tag;

    // The payload must be exactly the length byte, the name, and trailingSize bytes: a name "abc"
    // with a 2-byte id needs 6 bytes. The returned pointer is the first trailing byte, or null
    // when invalid.
    const auto readName = [&] (size_t trailingSize)
    {
        const size_t nameLength = payloadSize > 0 ? payload[0] : 0;
        message.valid = payloadSize == 1 + nameLength + trailingSize && nameLength <= maxReceivedNameLength;

        if (message.valid)
            message.name.assign (reinterpret_cast<const char*> (payload + 1), nameLength);

        return message.valid ? payload + 1 + nameLength : nullptr;
    };

    if (hasNameAndId (tag))
    {
        const auto* trailing = readName (2);

        if (message.valid)
            message.id = readUInt16 (trailing);
    }
    else if (hasNameAndFlag (tag))
    {
        const auto* trailing = readName (1);

        if (message.valid)
            message.flag = trailing[0];
    }
    else if (tag == Tags::controlChange)
    {
        // For a control change, id holds the 16-bit value that follows the control byte.
        message.valid = payloadSize == 3;

        if (message.valid)
        {
            message.control = payload[0];
            message.id = readUInt16 (payload + 1);
        }
    }

    // Tags not handled above, including ones without a payload, come back valid with only the tag
    // set.
    return message;
}

std::string HubFrameReader::describe (const Frame& frame)
{
    std::ostringstream text;

    for (size_t i = 0; i < frame.size(); ++i)
    {
        const auto& message = frame[i];
        text << (i > 0 ? " | " : "") << message.tag;

        if (!message.valid)
            text << " (malformed)";
        else if (message.tag == Tags::controlChange)
            text << ' ' << int (message.control) << '=' << message.id;
        else if (hasNameAndId (message.tag))
            text << " '" << message.name << "' " << message.id;
        else if (hasNameAndFlag (message.tag))
            text << " '" << message.name << "' " << int (message.flag);
    }

    // A frame with no messages still gives a visible trace line.
    return frame.empty() ? "(empty frame)" : text.str();
}
