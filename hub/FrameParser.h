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

/** Walks a block of size bytes received in one read and appends the commands of every frame
    found in it, in order.

    The block is decoded inside a zero-filled buffer of the maximum frame size (1024 bytes):
    a frame cut by the end of the block reads zero bytes for its missing part, and only the
    first 1024 bytes of a larger block are looked at. Bytes that do not start a frame are
    skipped 4 at a time. Nothing is carried over from one block to the next.
*/
void parseFrames (const uint8_t* data, uint16_t size, CommandBatch& commands);
