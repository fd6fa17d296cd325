#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The editor's two icons, a gear for the settings and a floppy disk for saving a preset,
    both 48 x 48 in #DEDEDE, made from their SVG texts. */
class EditorIcons
{
public:
    static std::unique_ptr<juce::Drawable> makeSettingsIcon();
    static std::unique_ptr<juce::Drawable> makeSaveIcon();

private:
    static std::unique_ptr<juce::Drawable> fromSvg (const char* svgText);
};
