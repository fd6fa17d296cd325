#include "hub/FrameReassembler.h"

#include "hub/FrameParser.h"

#include <algorithm>
#include <cstring>

namespace
{
using namespace HubProtocol;

constexpr uint8_t headerStart[] = { magic0, magic1, version };

/** The bytes are the start of a header, or all there is of one so far. */
bool mayStartFrame (const uint8_t* bytes, size_t available)
{
    return std::memcmp (bytes, headerStart, std::min (available, sizeof (headerStart))) == 0;
}

/** The size of the frame whose header starts at bytes, or 0 while its header is incomplete. */
size_t getFrameSize (const uint8_t* header, size_t available)
{
    if (available < frameHeaderSize)
        return 0;

    return std::min (frameHeaderSize + readUInt16 (header + 3), maxFrameSize);
}
} // namespace

void FrameReassembler::feed (const uint8_t* data, size_t size, CommandBatch& commands)
{
    // The hub writes whole frames: where garbage has put the walk out of step with them, a read
    // that begins with a frame's header starts it afresh.
    if (numToSkip > 0 && size > 0 && mayStartFrame (data, size))
        numToSkip = 0;

    while (size > 0)
    {
        const auto chunk = std::min (size, buffer.size() - numCarried);
        std::memcpy (buffer.data() + numCarried, data, chunk);
        walk (numCarried + chunk, commands);

        data += chunk;
        size -= chunk;
    }
}

void FrameReassembler::reset() noexcept
{
    numCarried = 0;
    numToSkip = 0;
}

void FrameReassembler::walk (size_t size, CommandBatch& commands)
{
    auto position = numToSkip;

    while (position < size)
    {
        const auto* start = buffer.data() + position;
        const auto available = size - position;

        if (!mayStartFrame (start, available))
        {
            position += 4;
            continue;
        }

        const auto frameSize = getFrameSize (start, available);

        if (frameSize == 0 || available < frameSize)
            break;

        position += decodeFrame (start, available, commands);
    }

    numToSkip = position > size ? position - size : 0;
    numCarried = position < size ? size - position : 0;

    if (numCarried > 0)
        std::memmove (buffer.data(), buffer.data() + position, numCarried);
}

size_t FrameReassembler::decodeFrame (const uint8_t* frame, size_t available, CommandBatch& commands) const
{
    // Sub-messages are decoded as the count says, past the body length if need be, but only
    // from bytes received, and never more than 1024 bytes from the frame's start.
    const auto end = std::min (available, maxFrameSize);
    const int count = frame[5];
    auto position = frameHeaderSize;

    for (int i = 0; i < count && position < end; ++i)
        position += parseSubMessage (frame + position, end - position, commands);

    return position;
}
