#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The library's look with the icon of a message box drawn whole, inside the box: the library
    draws it past the box's top-left corner, where the box cuts it off.

    Message boxes that no component of the editor makes (the preset bar's, the compare bar's, the
    recall sheet's) are drawn with the process's default look, so this is made the default once an
    editor opens; it draws everything else exactly as the library's own default does. */
class MessageBoxLook : public juce::LookAndFeel_V4
{
public:
    MessageBoxLook() = default;

    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& box, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;

    /** Message thread: makes this look the default of the process, unless the application chose a
        default look of its own. */
    static void useForMessageBoxes();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageBoxLook)
};
