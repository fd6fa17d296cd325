#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>

/** A state blob as a host stores it for an instance: the parameter tree, then the unit name,
    the preset-modified flag and the preset name. */
juce::MemoryBlock makeHostStateBlob (const juce::ValueTree& tree, const std::string& unit, uint8_t modified,
                                     const std::string& preset);
