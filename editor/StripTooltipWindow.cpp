#include "editor/StripTooltipWindow.h"

StripTooltipWindow::StripTooltipWindow (juce::Component& editor, const juce::Component& shownPart)
    : juce::TooltipWindow (&editor, delayMs),
      part (shownPart)
{
    setName ("StripTooltip");
}

juce::String StripTooltipWindow::getTipFor (juce::Component& component)
{
    return part.isParentOf (&component) ? juce::TooltipWindow::getTipFor (component) : juce::String();
}
