#pragma once

#include "hub/ICommand.h"

#include <cstddef>
#include <cstdint>

/** Decodes the sub-message at data into at most one command appended to commands, and
    returns the number of bytes it consumed (at least 1 when available is not 0).

    available is the number of readable bytes from data on; nothing past them is read.
    A sub-message whose fields would run past them produces nothing and consumes them all.
*/
uint16_t parseSubMessage (const uint8_t* data, size_t available, CommandBatch& commands);

/** Walks a whole block of size bytes and appends the commands of every frame found in it, in
    order. Bytes that do not start a frame are skipped one at a time; a frame cut by the end of
    the block yields nothing. Received bytes, which may cut frames anywhere, go through a
    FrameReassembler instead, which walks the same way and waits for the rest of a cut frame.
*/
void parseFrames (const uint8_t* data, uint16_t size, CommandBatch& commands);
