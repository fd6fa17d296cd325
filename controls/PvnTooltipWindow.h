#pragma once

#include "controls/PvnIdControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The value tip: while a control is held, a small box under it shows the control's value
    text, following drags and wheel moves, and it disappears on release. Hovering shows nothing.
    It lives as a child of the editor and watches the mouse events of everything in the editor. */
class PvnTooltipWindow : public juce::Component
{
public:
    /** Adds itself, hidden, to the parent when one is given. */
    explicit PvnTooltipWindow (juce::Component* parent);
    ~PvnTooltipWindow() override;

    /** Shows the text in a box hanging from the point (in the parent's coordinates), kept inside the parent. */
    void showTip (juce::Point<int> point, const juce::String& text);
    void hideTip();

    const juce::String& getTipText() const noexcept { return tipText; }

    void paint (juce::Graphics& g) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void showTipOfComponentUnderMouse();

    PvnIdControl* pressedControl = nullptr;
    juce::String tipText;
    bool showingTip = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PvnTooltipWindow)
};
