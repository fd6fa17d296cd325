#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A flat text button of the editor's top strip, in the look and feel's colours: its face,
    lighter under the mouse and light while pressed, and lit in the panel's red while its toggle
    state is on (the active one of a group, such as the active settings slot). The text is sized
    like the drop-down boxes', to the editor's window size. */
class PvnTextButton : public juce::Button
{
public:
    explicit PvnTextButton (const juce::String& text);

    static const juce::Colour litFace;  // the panel's red, as its lit switches glow
    static const juce::Colour text;     // #DEDEDE
    static const juce::Colour darkText; // #4D4D4D, on the pressed face

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PvnTextButton)
};
