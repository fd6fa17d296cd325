#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Keeps parameter values read from outside (a host's state, a preset file) inside the
    parameters' ranges before they reach the parameters. */
class ParameterValueCheck
{
public:
    /** Clamps every "value" of a "PARAM" child whose "id" names a parameter of the tree to that
        parameter's range in place; a value that is not a number becomes the parameter's default.
        Returns the identifiers whose value changed. Values already in range are left as they are. */
    static juce::StringArray clampToRanges (juce::ValueTree& state,
                                            const juce::AudioProcessorValueTreeState& parameters);

private:
    ParameterValueCheck() = delete;
};
