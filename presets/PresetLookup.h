#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <map>

/** The result of looking a preset up by name. */
struct PresetLookup
{
    juce::ValueTree state;
    bool found = false;

    /** Integer value of every parameter the preset holds, by parameter identifier. */
    std::map<juce::String, int> values;
};
