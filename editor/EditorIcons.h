#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The editor's icons, a gear for the settings, a floppy disk for saving a preset and a written
    sheet for the recall sheet, all 48 x 48 in #DEDEDE, made from their SVG texts. */
class EditorIcons
{
public:
    static std::unique_ptr<juce::Drawable> makeSettingsIcon();
    static std::unique_ptr<juce::Drawable> makeSaveIcon();
    static std::unique_ptr<juce::Drawable> makeRecallSheetIcon();

    /** The recall sheet icon in #4D4D4D, to stand out on a pressed button's light face. */
    static std::unique_ptr<juce::Drawable> makePressedRecallSheetIcon();

private:
    static std::unique_ptr<juce::Drawable> fromSvg (const char* svgText);
};
