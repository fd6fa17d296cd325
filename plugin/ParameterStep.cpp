/*
 * Turns a parameter's held value, a host's normalised value or a real value into its integer step,
 * and a step back into a normalised value, always through the parameter's own range and snapping.
 */
#include "plugin/ParameterStep.h"

#include <cmath>

int ParameterStep::of (const juce::RangedAudioParameter& parameter) noexcept
{
    return ofNormalised (parameter, parameter.getValue());
}

int ParameterStep::ofNormalised (const juce::RangedAudioParameter& parameter, float normalised) noexcept
{
    // Clamps to 0 … 1 and snaps to the nearest legal value.
    return juce::roundToInt (parameter.convertFrom0to1 (normalised));
}

int ParameterStep::ofReal (const juce::RangedAudioParameter& parameter, double real) noexcept
{
    // A NaN passes jlimit unchanged, so it is sent to the default step instead.
    if (std::isnan (real))
        return ofNormalised (parameter, parameter.getDefaultValue());

    const auto& range = parameter.getNormalisableRange();
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, real);
    return juce::roundToInt (range.snapToLegalValue ((float) clamped));
}

float ParameterStep::toNormalised (const juce::RangedAudioParameter& parameter, int step) noexcept
{
    return parameter.convertTo0to1 ((float) step);
}
