#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

/** A state blob as a host stores it for an instance: the parameter tree, then the unit name,
    the preset-modified flag and the preset name. */
juce::MemoryBlock makeHostStateBlob (const juce::ValueTree& tree, const std::string& unit, uint8_t modified,
                                     const std::string& preset);

/** The state blob the instance gives its host. */
juce::MemoryBlock saveHostState (juce::AudioProcessor& processor);
