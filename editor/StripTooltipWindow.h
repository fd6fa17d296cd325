#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Hover tips for the buttons of one part of the editor's top strip, shown inside the editor.
    Only the part's own buttons show tips on hover: the panel's knobs and switches show their value
    only while they are held (PvnTooltipWindow). Message thread. */
class StripTooltipWindow : public juce::TooltipWindow
{
public:
    /** Adds itself to the editor; the tips are those of the part's descendants. */
    StripTooltipWindow (juce::Component& editor, const juce::Component& part);

    juce::String getTipFor (juce::Component& component) override;

    static constexpr int delayMs = 600;

private:
    const juce::Component& part;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StripTooltipWindow)
};
