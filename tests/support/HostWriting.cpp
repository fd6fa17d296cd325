/*
 * Turns a step into its normalised value, rounded to a number of significant digits as a host
 * would write it.
 */
#include "support/HostWriting.h"

#include <cstdio>
#include <cstdlib>

// Seven precisions, 3 to 9 digits, then 0, which stands for the plain 32-bit float.
const std::array<HostWriting, 8> HostWriting::all { { { 3 }, { 4 }, { 5 }, { 6 }, { 7 }, { 8 }, { 9 }, { 0 } } };

float HostWriting::write (int step, int maximum) const
{
    if (digits == 0)
        return (float) step / (float) maximum;

    char text[32];
    // For example, step 1 of 3 with 3 digits prints "0.333" and reads back as 0.333f, not as 1/3.
    std::snprintf (text, sizeof (text), "%.*g", digits, (double) step / (double) maximum);
    return std::strtof (text, nullptr);
}

std::string HostWriting::describe() const
{
    return digits == 0 ? "as a 32-bit float" : "with " + std::to_string (digits) + " digits";
}
