#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Makes parameter values read from outside (a preset file) the steps the parameters take
    (ParameterStep) before they reach the parameters, so that the state and the files saved from it
    hold steps. */
class ParameterValueCheck
{
public:
    /** Makes every "value" of a "PARAM" child whose "id" names a parameter of the tree, in place,
        the step it lands on: the nearest step within the range, the default for a value that is
        not a number. A value that is its step already is left as it is ("200.0" stays). */
    static void makeSteps (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters);

private:
    ParameterValueCheck() = delete;
};
