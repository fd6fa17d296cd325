#pragma once

#include "editor/PanelPrinting.h"

#include <juce_graphics/juce_graphics.h>

/** Draws the front panel at design-grid size: the plate with its rack ears and top rail, the
    maker's and product's names, section titles, the scale values and captions around every
    control, and the gain-reduction emblem the meter's lamps sit on. */
class PanelPainter
{
public:
    static juce::Image drawBackground();

private:
    static void drawPlate (juce::Graphics& g);
    static void drawRackEar (juce::Graphics& g, float left);
    static void drawHeader (juce::Graphics& g);
    static void drawLogos (juce::Graphics& g);
    static void drawSectionTitles (juce::Graphics& g);
    static void drawKnobPrinting (juce::Graphics& g, const PanelPrinting::Knob& knob);
    static void drawSwitchPrinting (juce::Graphics& g, const PanelPrinting::Switch& panelSwitch);
    static void drawMeterEmblem (juce::Graphics& g);
    static void drawSaturationSlot (juce::Graphics& g);
    static void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);
};
