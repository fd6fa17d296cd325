#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** What a recall sheet says about the settings it lists: the unit they were made for, the preset
    they came from and when the sheet was made. */
struct RecallSheetDescription
{
    /** The unit the instance targets; empty when there is none. */
    std::string unitName;

    /** The current preset's name ("Factory/Drums/Kick Tight"), with "*" while it is modified. */
    juce::String presetName;

    juce::Time time;

    juce::String getUnitText() const
    {
        return unitName.empty() ? juce::String ("no unit") : juce::String::fromUTF8 (unitName.c_str());
    }

    juce::String getTimeText() const { return time.formatted ("%Y-%m-%d %H:%M"); }
};
