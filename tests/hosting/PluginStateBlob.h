#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <string>

/** The plug-in's own state, as every format carries it: the parameter tree, then the unit's name,
    the preset-modified mark and the preset's name. */
struct PluginStateBlob
{
    juce::ValueTree parameters;
    std::string unit;
    bool presetModified = false;
    std::string presetName;

    /** Empty when the bytes do not start with a parameter tree. */
    static std::optional<PluginStateBlob> read (const juce::MemoryBlock& bytes);

    juce::MemoryBlock write() const;

    /** The integer value of a parameter ("0" … "21"); -1 when the tree lacks it. */
    int getValue (int index) const;
    void setValue (int index, int value);
};
