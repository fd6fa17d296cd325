#pragma once

#include <array>
#include <string>

/** How a host writes a stepped parameter's normalised value down (automation in a session file, a
    control-surface protocol) and hands it back: with a number of significant digits, or as the
    32-bit float it holds (digits 0). */
struct HostWriting
{
    int digits = 0;

    /** The normalised value of a step of 0 … maximum, written this way and read back. */
    float write (int step, int maximum) const;

    std::string describe() const;

    /** With 3 to 9 digits, and as a 32-bit float. */
    static const std::array<HostWriting, 8> all;
};
