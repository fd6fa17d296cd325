#pragma once

/** How fast the hub link decodes what it reads: figures printed for a person to read. */
namespace FrameDecodeBenchmark
{
/** Decoding throughput of parseFrames against memcpy of the same bytes, for reads full of
    control changes, of claims and of control dumps, over the given number of rounds.
*/
void measureDecoding (long rounds);
} // namespace FrameDecodeBenchmark
