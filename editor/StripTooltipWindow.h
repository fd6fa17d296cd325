#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Hover tips for the buttons of one part of the editor's top strip, shown inside the editor
    under the button once the pointer has rested on it for a moment, and short notes the part
    shows there after a click (Copy's confirmation). Only the part's own buttons show tips on
    hover: the panel's knobs and switches show their value only while they are held
    (PvnTooltipWindow).

    It hears only the part's mouse events, and its timer runs only from the pointer's coming onto
    a button until the tip shows, and while a note shows: nothing wakes up while the pointer is
    elsewhere or still. Tips show whether or not the window has the keyboard focus, as a plug-in's
    window in a host seldom has. Message thread. */
class StripTooltipWindow : public juce::Component, private juce::Timer
{
public:
    /** Adds itself, hidden, to the editor; the tips are those of the part's descendants. */
    StripTooltipWindow (juce::Component& editor, juce::Component& part);
    ~StripTooltipWindow() override;

    /** Shows a note under a button of the part at once, until noteMs have passed, the pointer
        leaves the button or a button is pressed. */
    void showNote (juce::Component& button, const juce::String& text);

    /** The text shown now; empty while hidden. */
    const juce::String& getTipText() const noexcept { return tipText; }

    void paint (juce::Graphics& g) override;

    static constexpr int delayMs = 600;
    static constexpr int noteMs = 2000;

    /** A tip follows the pointer to another button at once when one was shown this recently. */
    static constexpr int followMs = 500;

private:
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void timerCallback() override;

    juce::String getTipFor (juce::Component& component) const;
    void show (juce::Component& button, const juce::String& text);
    void hide();

    juce::Component& part;
    juce::Component::SafePointer<juce::Component> waitingButton; // under the pointer, its tip not yet shown
    juce::String tipText;
    juce::uint32 hiddenAt = 0; // when a tip last went, 0 when none went since a press

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StripTooltipWindow)
};
