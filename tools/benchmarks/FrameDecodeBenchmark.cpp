/*
 * Measures how fast parseFrames decodes a read of at most 1024 bytes made of whole frames, against
 * memcpy of the same block. makeBlock fills a block with frames from a writer callback; each
 * measure function loops over it and returns bytes per second, and keepAlive stops the compiler
 * from dropping the repeated work.
 */
#include "FrameDecodeBenchmark.h"

#include "BenchmarkSupport.h"

#include "hub/FrameParser.h"
#include "hub/FrameWriter.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace BenchmarkSupport;

namespace
{
// An empty asm statement that takes the pointer and clobbers memory, so the compiler must assume
// the pointed-to bytes are read and cannot remove the loop.
void keepAlive (const void* pointer) { asm volatile("" : : "r"(pointer) : "memory"); }

double measureDecodeRate (const std::vector<uint8_t>& block, long rounds)
{
    CommandBatch commands;
    commands.reserve (64);
    const auto start = Clock::now();

    for (long i = 0; i < rounds; ++i)
    {
        commands.clear();
        // The cast to uint16_t holds because makeBlock never returns more than 1024 bytes.
        parseFrames (block.data(), uint16_t (block.size()), commands);
        keepAlive (commands.data());
    }

    // Bytes decoded per second over all rounds, so rates from different round counts stay
    // comparable.
    return double (block.size()) * double (rounds) / std::chrono::duration<double> (Clock::now() - start).count();
}

double measureCopyRate (const std::vector<uint8_t>& block, long rounds)
{
    // 1024 bytes, the most makeBlock ever returns, so the copy cannot overrun.
    std::array<uint8_t, 1024> copy;
    const auto start = Clock::now();

    for (long i = 0; i < rounds; ++i)
    {
        keepAlive (block.data());
        std::memcpy (copy.data(), block.data(), block.size());
        keepAlive (copy.data());
    }

    return double (block.size()) * double (rounds) / std::chrono::duration<double> (Clock::now() - start).count();
}

std::vector<uint8_t> makeBlock (const std::function<uint16_t (uint8_t*, int)>& writeFrame)
{
    std::vector<uint8_t> block;
    std::array<uint8_t, 1024> frame;

    // Frames are appended until the next one would pass 1024 bytes; that frame is dropped, so the
    // block ends on a frame boundary.
    for (int i = 0;; ++i)
    {
        const auto size = writeFrame (frame.data(), i);

        if (block.size() + size > 1024)
            return block;

        block.insert (block.end(), frame.begin(), frame.begin() + size);
    }
}
} // namespace

namespace FrameDecodeBenchmark
{
void measureDecoding (long rounds)
{
    std::printf ("Decoding one read (parseFrames) against memcpy of the same bytes:\n");

    const auto controls =
        makeBlock ([] (uint8_t* frame, int i) { return writeControlChange (frame, uint8_t (i % 22), uint16_t (i)); });
    const auto claims = makeBlock ([] (uint8_t* frame, int) { return writeHardwareTarget (frame, "Kolvar-001"); });
    const auto dumps = makeBlock (
        [] (uint8_t* frame, int)
        {
            ControlValues values;

            for (int id = 0; id < 22; ++id)
                values[uint8_t (id)] = int16_t (id);

            return writeControlDump (frame, values);
        });

    for (const auto& [name, block] :
         { std::pair { "one CTRL per frame", &controls }, std::pair { "one HATG per frame", &claims },
           std::pair { "22 CTRL per frame", &dumps } })
    {
        const auto decode = measureDecodeRate (*block, rounds);
        // memcpy gets ten times the rounds; since both results are per second, the printed ratio
        // is not skewed by it.
        const auto copy = measureCopyRate (*block, rounds * 10);
        std::printf ("  %-20s %4zu-byte reads: parseFrames %8.1f MB/s, memcpy %8.1f MB/s (%.0fx)\n", name,
                     block->size(), decode / 1e6, copy / 1e6, copy / decode);
    }
}
} // namespace FrameDecodeBenchmark
