#pragma once

#include <cstdint>
#include <random>
#include <vector>

/** Cuts what the hub writes to one client into pieces at random points, with a few bytes of
    garbage before each frame, as a hub behind a slow or noisy link might deliver it. The
    garbage never holds the first byte of a frame's magic, so that it cannot be taken for the
    start of one. The same seed gives the same pieces.
*/
class HubWriteScrambler
{
public:
    explicit HubWriteScrambler (unsigned seed);

    /** The writes to make for one frame, in order. */
    std::vector<std::vector<uint8_t>> scramble (const std::vector<uint8_t>& frame);

private:
    std::mt19937 random;
};
