#include "hub/FrameReassembler.h"

#include "hub/FrameParser.h"

#include <algorithm>
#include <cstring>

namespace
{
using namespace HubProtocol;

constexpr size_t notAFrame = 0;
constexpr size_t incomplete = 1;

/** The size of the frame that starts at bytes; notAFrame when the bytes cannot start one, and
    incomplete while too few have arrived to tell. */
size_t findFrame (const uint8_t* bytes, size_t available)
{
    constexpr uint8_t headerStart[] = { magic0, magic1, version };
    constexpr size_t lengthEnd = 5;

    if (std::memcmp (bytes, headerStart, std::min (available, sizeof (headerStart))) != 0)
        return notAFrame;

    if (available < lengthEnd)
        return incomplete;

    const auto frameSize = frameHeaderSize + readUInt16 (bytes + 3);

    if (frameSize > maxFrameSize)
        return notAFrame;

    return available < frameSize ? incomplete : frameSize;
}

/** Decodes the sub-messages of a whole frame, as many as its count says and none past its body.
    A sub-message is stepped over by its length field where that covers more than its decoded
    fields did, so that padding inside it is never read as the next one. */
void decodeFrame (const uint8_t* frame, size_t frameSize, CommandBatch& commands)
{
    const int count = frame[5];
    auto position = frameHeaderSize;

    for (int i = 0; i < count && position < frameSize; ++i)
    {
        const auto* subMessage = frame + position;
        const auto available = frameSize - position;
        const size_t consumed = parseSubMessage (subMessage, available, commands);
        const size_t declared = available >= 2 ? readUInt16 (subMessage) : 0;
        position += std::min (std::max (consumed, declared), available);
    }
}
} // namespace

void FrameReassembler::feed (const uint8_t* data, size_t size, CommandBatch& commands)
{
    while (size > 0)
    {
        const auto chunk = std::min (size, buffer.size() - numCarried);
        std::memcpy (buffer.data() + numCarried, data, chunk);
        walk (numCarried + chunk, commands);

        data += chunk;
        size -= chunk;
    }
}

void FrameReassembler::walk (size_t size, CommandBatch& commands)
{
    size_t position = 0;

    while (position < size)
    {
        const auto frameSize = findFrame (buffer.data() + position, size - position);

        if (frameSize == incomplete)
            break;

        if (frameSize == notAFrame)
        {
            ++position;
            continue;
        }

        decodeFrame (buffer.data() + position, frameSize, commands);
        position += frameSize;
    }

    numCarried = size - position;

    if (numCarried > 0)
        std::memmove (buffer.data(), buffer.data() + position, numCarried);
}
