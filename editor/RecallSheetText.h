#pragma once

#include "editor/RecallSheetDescription.h"
#include "plugin/ParameterSet.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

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
    /** The sheet's text of the parameters' current values. */
    static juce::String make (const RecallSheetDescription& description,
                              const juce::AudioProcessorValueTreeState& parameters);

    /** The section titles and control lines of these values, each line ended. */
    static juce::String makeControlList (const juce::AudioProcessorValueTreeState& parameters,
                                         const ParameterSet::Values& values);

    /** A control of the list: where it is listed and what it drives. */
    struct ListedControl
    {
        juce::String section; // the title it is listed under
        juce::String caption; // its name as printed on the panel
        int parameter;
        bool isKnob;
    };

    /** Every control in the order of the list. */
    static const std::vector<ListedControl>& listedControls();

    /** A control's value at a position as the panel reads it: a knob as its tip shows it, a
        switch or the box as its parameter does (On / Off, the choice's name). */
    static juce::String valueText (const juce::AudioProcessorValueTreeState& parameters, const ListedControl& control,
                                   int position);

    /** Lines end with CR LF, so that every text editor shows them as lines. */
    static constexpr const char* lineEnd = "\r\n";

private:
    RecallSheetText() = delete;
};
