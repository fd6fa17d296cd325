#pragma once

#include "hub/HubProtocol.h"
#include "hub/ICommand.h"

#include <array>
#include <cstddef>
#include <cstdint>

/** Decodes the bytes the hub sends as one stream, however the reads cut it.

    The stream is walked as the protocol prescribes: a frame starts where the magic and version 1
    are found; bytes that start no frame are stepped over 4 at a time. A frame is whole once
    its 18-byte header and the body length it announces (the frame taking at most 1024 bytes)
    have arrived; until then it waits, carried over in a buffer of fixed size, for the rest.
    A whole frame yields the commands of its sub-messages exactly as parseSubMessage decodes
    them, each from bytes actually received, never from bytes yet to come.

    So a stream of well-formed frames, with or without garbage between them (bytes that hold
    no magic), yields the same commands whatever the sizes of the reads. Garbage cannot put the walk out of step for
   long: bytes that merely look like a header swallow at most the 1024 bytes of the frame they seem to start, and a read
   that begins with a header while the walk is stepping over garbage starts the walk afresh there. Nothing is allocated
   but the commands.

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
    void reset() noexcept;

    /** True while the start of a frame waits for the rest of it. */
    bool hasUnfinishedFrame() const noexcept { return numCarried > 0; }

private:
    void walk (size_t size, CommandBatch& commands);
    size_t decodeFrame (const uint8_t* frame, size_t available, CommandBatch& commands) const;

    // Room for an unfinished frame (at most 1023 bytes) followed by at least 1024 new ones.
    std::array<uint8_t, 2 * HubProtocol::maxFrameSize> buffer;
    size_t numCarried = 0; // bytes of an unfinished frame at the start of the buffer
    size_t numToSkip = 0;  // bytes of the next data that a 4-byte step has passed over already
};
