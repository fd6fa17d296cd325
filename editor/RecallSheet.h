#pragma once

#include "editor/RecallSheetDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KolvarControlAudioProcessor;

/** A recall sheet of an instance's settings, for setting the unit by hand where the plug-in
    cannot reach it: a picture of the front panel at 100 %, drawn by an editor of its own exactly
    as the plug-in window draws it but without anything shown over the panel (waiting overlay,
    value tip, menus), with a header strip naming the product, the unit, the preset and the time
    in place of the window's top strip; and the same settings as text (RecallSheetText).

    Making a sheet reads the parameters and changes nothing: no parameter, no preset mark, nothing
    for the hub. Message thread. */
class RecallSheet
{
public:
    RecallSheet (KolvarControlAudioProcessor& processor, RecallSheetDescription description);

    /** What the sheet of an instance says now: its unit, its preset with the modified mark. */
    static RecallSheetDescription describe (const KolvarControlAudioProcessor& processor);

    const juce::Image& getPicture() const noexcept { return picture; }
    const juce::String& getText() const noexcept { return text; }

    /** Height of the header strip above the panel in the picture. */
    static constexpr int headerHeight = 30;

    /** Height of the editor's top strip (preset bar, hardware selector) in an editor this high:
        the picture shows the editor from there down. */
    static int getTopStripHeight (int editorHeight);

    /** The preset, the unit and the date, as a file name: "Kick Tight - Kolvar-001 - 2025-05-02.png".
        The dashes and dots around a preset's name ("-Init-") are left out: a name that begins
        with one reads as an option in a shell, or is hidden. */
    juce::String getDefaultFileName() const;

    /** Writes the picture as PNG to the file and the text beside it, under the same name with
        the extension ".txt". Each is written to a temporary file first and then renamed, so that
        nothing half-written is left under either name. Returns what went wrong, empty on success. */
    juce::String writeTo (const juce::File& pictureFile) const;

    static juce::File getTextFileFor (const juce::File& pictureFile);

    /** The picture file for a file a user named: the same, with ".png" added unless it ends so. */
    static juce::File getPictureFileFor (const juce::File& namedFile);

private:
    void drawPanel (KolvarControlAudioProcessor& processor);
    void drawHeader (juce::Graphics& g) const;

    RecallSheetDescription description;
    juce::Image picture;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecallSheet)
};
