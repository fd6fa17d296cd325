#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Picks a unit in an editor's hardware selector, as the user would, as soon as the hub lists it
    there as available (not claimed by another instance); once. The standalone app does this for
    a unit named on its command line. Message thread. */
class HardwarePicker : private juce::Timer
{
public:
    HardwarePicker (juce::Component& editor, const juce::String& unitName);
    ~HardwarePicker() override;

    /** Whether the unit has been picked. */
    bool hasPicked() const noexcept { return picked; }

private:
    void timerCallback() override;
    bool pick();

    juce::Component::SafePointer<juce::Component> editor;
    const juce::String unitName;
    bool picked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwarePicker)
};
