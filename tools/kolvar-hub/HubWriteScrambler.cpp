/*
 * Turns one frame into a series of writes as a fragmenting, noisy link would deliver them, driven
 * by one seeded mt19937 so that the same seed repeats the run.
 */
#include "HubWriteScrambler.h"

#include "hub/HubProtocol.h"

#include <algorithm>

HubWriteScrambler::HubWriteScrambler (unsigned seed)
    : random (seed)
{
}

std::vector<std::vector<uint8_t>> HubWriteScrambler::scramble (const std::vector<uint8_t>& frame)
{
    // Between 0 and 8 garbage bytes, with any byte equal to magic0 replaced by 0.
    std::vector<uint8_t> bytes (random() % 9);

    for (auto& byte : bytes)
    {
        const auto value = uint8_t (random());
        byte = value == HubProtocol::magic0 ? 0 : value;
    }

    bytes.insert (bytes.end(), frame.begin(), frame.end());

    // Between 0 and 3 cut points, plus the end. Example: size 10 with cuts {4,4} gives pieces
    // [0,4) and [4,10), and the repeated cut is skipped by to > from.
    std::vector<size_t> cuts (random() % 4);

    for (auto& cut : cuts)
        cut = 1 + random() % (bytes.size() - 1);

    cuts.push_back (bytes.size());
    std::sort (cuts.begin(), cuts.end());

    std::vector<std::vector<uint8_t>> pieces;
    size_t from = 0;

    for (const auto to : cuts)
    {
        if (to > from)
            pieces.emplace_back (bytes.begin() + std::ptrdiff_t (from), bytes.begin() + std::ptrdiff_t (to));

        from = to;
    }

    return pieces;
}
