#pragma once

#include "plugin/ParameterSet.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** An instance's settings as text for the clipboard, to read, to paste into a mail, and to paste
    into any instance again, in this host or another:

        Kolvar Control 1.2.2 settings
        Preset: Vocals/Soft Lead*

        HIGH PASS
          FREQUENCY     16 Hz       [0]
          ...

    A first line naming the product and its version, the preset the settings came from, then the
    recall sheet's list (RecallSheetText).

    Reading is strict, so that nothing is ever applied in part: the first line that is not blank is
    a product line of this product; then only "Preset:" lines, section titles and the lines of the
    controls of the section above them; every control exactly once, at a position in its range and
    with the value text that position reads (a hand-edited value that disagrees with its position
    is refused rather than guessed). Blank lines, the end of line of any system and white space
    around and between the columns do not matter. */
class SettingsText
{
public:
    static juce::String make (const juce::AudioProcessorValueTreeState& parameters, const ParameterSet::Values& values,
                              const juce::String& presetName);

    struct Reading
    {
        ParameterSet::Values values {};
        juce::String problem; // why the text holds no settings, said to the user; empty when it does
    };

    static Reading read (const juce::String& text, const juce::AudioProcessorValueTreeState& parameters);

    /** "Kolvar Control 1.2.2 settings". */
    static juce::String getProductLine();

private:
    SettingsText() = delete;
};
