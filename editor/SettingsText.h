#pragma once

#include "plugin/ParameterSet.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <string>

/** An instance's settings as text for the clipboard, to read, to paste into a mail, and to paste
    into any instance again, in this host or another:

        Kolvar Control 1.2.2 settings
        Unit: Kolvar-001
        Preset: Vocals/Soft Lead*

        HIGH PASS
          FREQUENCY     16 Hz       [0]
          ...

    A first line naming the product and its version, the unit the instance targets ("no unit"
    when none), the preset the settings came from, then the recall sheet's list (RecallSheetText).

    The settings are found where a mail brings them back (MailText): after a greeting, before a
    signature, quoted at any depth, with no-break spaces. They begin at the first product line of
    this product and end with the line that completes them; what stands around them is not read.
    Within them reading is strict, so that nothing is ever applied in part: only "Unit:" and
    "Preset:" lines, section titles and the lines of the controls of the section above them; every
    control exactly once, at a position in its range and with the value text that position reads
    (a hand-edited value that disagrees with its position is refused rather than guessed). Blank
    lines, the end of line of any system and white space around and between the columns do not
    matter. A text that holds no product line is refused after a search for its first word, in
    time that hardly grows with its size. */
class SettingsText
{
public:
    /** The unit's name is empty when the instance targets none. */
    static juce::String make (const juce::AudioProcessorValueTreeState& parameters, const ParameterSet::Values& values,
                              const juce::String& presetName, const std::string& unitName = {});

    struct Reading
    {
        ParameterSet::Values values {};
        /** The preset the "Preset:" line names, without the "*" that presetModified tells of;
            absent when the text has no such line. */
        std::optional<juce::String> presetName;
        bool presetModified = false;
        juce::String problem; // why the text holds no settings, said to the user; empty when it does
    };

    static Reading read (const juce::String& text, const juce::AudioProcessorValueTreeState& parameters);

    /** "Kolvar Control 1.2.2 settings". */
    static juce::String getProductLine();

private:
    SettingsText() = delete;
};
