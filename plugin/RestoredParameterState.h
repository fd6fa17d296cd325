#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The parameter state to take over from a tree read out of a host's state blob, or an invalid
    tree when it is not a parameter state at all (another type).

    The result has the restored tree's type and properties and exactly one "PARAM" child per
    parameter, in the restored order, its value a legal value of the parameter: the first child
    that names the parameter with a number (not NaN), or a text that is one in full, as a loaded
    preset leaves it, gives the value (the step it lands on, ParameterStep), a
    parameter that no child gives a value gets its default, and children of anything else are
    dropped. So damaged data can neither pile up in the state nor leave values outside a range.
    Any thread but the audio thread: it allocates. */
juce::ValueTree makeRestoredParameterState (const juce::ValueTree& restored,
                                            juce::AudioProcessorValueTreeState& parameters);
