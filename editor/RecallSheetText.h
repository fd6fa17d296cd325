#pragma once

#include "editor/RecallSheetDescription.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

/** The list half of a recall sheet, plain text to set the unit by hand: a few lines saying what the
    sheet is of, then every control of the front panel on a line of its own, under the title of its
    section and in the order the controls stand on the panel (left to right, and top to bottom
    where they share a column). A line holds the control's name as printed on the panel, its value
    as the panel reads it and its raw position in brackets:

        COMPRESSOR
          THRESHOLD     -18.40 dB   [60]
          EXPANDER      Off         [0]
*/
class RecallSheetText
{
public:
    /** The knobs' values read as their tips show them (knobTexts, by parameter number); switches
        and the box read as their parameters do (On / Off, the choice's name). */
    static juce::String make (const RecallSheetDescription& description,
                              const juce::AudioProcessorValueTreeState& parameters,
                              const std::map<int, juce::String>& knobTexts);

    /** Lines end with CR LF, so that every text editor shows them as lines. */
    static constexpr const char* lineEnd = "\r\n";

private:
    RecallSheetText() = delete;
};
