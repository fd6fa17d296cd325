#pragma once

#include "controls/PvnIdControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A round push switch drawn from three state images. Only a press inside the printed cap
    (a circle of 0.32 of the button's size around its centre) counts as a click. */
class PvnToggleButton : public juce::Button, public PvnIdControl
{
public:
    explicit PvnToggleButton (juce::uint8 id);

    /** The off, pressed and on images; owned by the caller, who keeps them alive longer than the button. */
    void setImages (const juce::Image* off, const juce::Image* down, const juce::Image* on);

    int getControlValue() const override;
    int getControlId() const override;

    /** True when the last hover position lies inside the cap. */
    bool isPointerInCircle() const noexcept;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void handleCommandMessage (int commandId) override;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::uint8 id;
    juce::Point<float> lastPointerPosition;
    const juce::Image* offImage = nullptr;
    const juce::Image* downImage = nullptr;
    const juce::Image* onImage = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PvnToggleButton)
};
