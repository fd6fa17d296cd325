#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** How a knob writes its value as text: the display value of each position, its decimals and unit. */
struct ValueDisplay
{
    /** Decimals of the number; 0 gives the general form (16, 0.2, 1.25). */
    int decimalPlaces = 0;

    /** Non-zero hides the value text altogether. */
    int hidden = 0;

    /** Unit written after the number and one blank ("Hz", "dB", ": 1" or empty). */
    juce::String suffix;

    /** Display value of each knob position, indexed by the knob's integer value. */
    std::vector<float> values;

    /** The text of a position ("-18.40 dB"); empty when hidden or the position has no value. */
    juce::String textFor (int position) const
    {
        if (hidden != 0 || position < 0 || position >= (int) values.size())
            return {};

        return juce::String (values[(size_t) position], decimalPlaces) + " " + suffix;
    }
};
