#pragma once

#include <array>

/** The unit's front panel as 22 parameters. Identifier = index = hub control number. */
namespace KolvarParameterTable
{
enum class Kind
{
    toggle,
    choice,
    stepped
};

struct Entry
{
    const char* name;
    Kind kind;
    int maximum;
    int defaultValue;
};

constexpr int numParameters = 22;

/** The type of the parameter state tree, and the root element of every preset file. Compare
    against this rather than the live tree, which a state restore may be replacing meanwhile. */
constexpr const char* stateType = "Parameters";

constexpr std::array<Entry, numParameters> entries { {
    { "Hard Bypass", Kind::toggle, 1, 0 },
    { "Highpass Bypass", Kind::toggle, 1, 0 },
    { "Highpass 18dB Mode", Kind::toggle, 1, 0 },
    { "Listen Mode", Kind::toggle, 1, 0 },
    { "Compressor Bypass", Kind::toggle, 1, 0 },
    { "Expander Mode", Kind::toggle, 1, 0 },
    { "Soft Knee Mode", Kind::toggle, 1, 0 },
    { "Attenuation Mode", Kind::toggle, 1, 0 },
    { "Saturation Bypass", Kind::toggle, 1, 0 },
    { "Saturation Pre Mode", Kind::toggle, 1, 0 },
    { "Saturation 2nd", Kind::choice, 2, 0 },
    { "Highpass Frequency", Kind::stepped, 5, 0 },
    { "Bandpass Low Frequency", Kind::stepped, 5, 0 },
    { "Bandpass High Frequency", Kind::stepped, 5, 5 },
    { "Bandpass Gain", Kind::stepped, 12, 6 },
    { "Crossover Frequency", Kind::stepped, 3, 3 },
    { "Attack", Kind::stepped, 5, 2 },
    { "Release", Kind::stepped, 5, 2 },
    { "Makeup Gain", Kind::stepped, 12, 0 },
    { "Ratio", Kind::stepped, 3, 0 },
    { "Saturation Level", Kind::stepped, 7, 0 },
    { "Threshold", Kind::stepped, 255, 127 },
} };

/** Options of the one choice parameter, "Saturation 2nd". */
constexpr std::array<const char*, 3> saturationSecondOptions { "Off", "Low", "High" };
} // namespace KolvarParameterTable
