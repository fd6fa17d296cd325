#pragma once

#include "hub/HubProtocol.h"
#include "hub/ICommand.h"

#include <array>
#include <cstddef>
#include <cstdint>

/** Decodes the bytes the hub sends as one stream, however the reads cut it.

    A frame starts where the magic and version 1 are followed by a body length that fits the
    protocol (the frame taking at most 1024 bytes). It is whole once its 18-byte header and that
    body have arrived; until then it waits, carried over in a buffer of fixed size, for the rest.
    A whole frame yields the commands of at most as many sub-messages as its count says, each
    decoded as parseSubMessage decodes it, and never from bytes past the body; the walk then
    goes on right after the body, whatever the sub-messages held. Bytes that start no frame,
    including a header whose length is beyond the protocol's maximum, are stepped over one at a
    time.

    So the commands decoded depend only on the bytes of the stream, never on where the reads
    cut it: well-formed frames decode the same with or without garbage between them, and
    malformed ones are confined to themselves. Nothing is allocated but the commands.

    Used by one thread at a time. Free of JUCE, like the rest of the decoder, so that the fuzz
    target builds on its own.
*/
class FrameReassembler
{
public:
    FrameReassembler() = default;
    FrameReassembler (const FrameReassembler&) = delete;
    FrameReassembler& operator= (const FrameReassembler&) = delete;

    /** Takes the next bytes of the stream and appends the commands of every frame they
        complete, in order. */
    void feed (const uint8_t* data, size_t size, CommandBatch& commands);

    /** Forgets the unfinished frame, for the first bytes of a new connection. */
    void reset() noexcept { numCarried = 0; }

    /** True while the start of a frame waits for the rest of it. */
    bool hasUnfinishedFrame() const noexcept { return numCarried > 0; }

private:
    void walk (size_t size, CommandBatch& commands);

    // Room for an unfinished frame (at most 1023 bytes) followed by at least 1024 new ones.
    std::array<uint8_t, 2 * HubProtocol::maxFrameSize> buffer;
    size_t numCarried = 0; // bytes of an unfinished frame at the start of the buffer
};
