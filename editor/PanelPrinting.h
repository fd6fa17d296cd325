#pragma once

#include "editor/PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** What is printed on the front panel around the controls the editor places (PanelLayout):
    scale values, captions and section titles, on the same design grid. */
class PanelPrinting
{
public:
    struct ScaleLabel
    {
        float angle;
        juce::String text;
    };

    struct Knob
    {
        PanelLayout::Knob placement;
        juce::String caption;
        float captionY;
        std::vector<ScaleLabel> labels;
    };

    struct Switch
    {
        PanelLayout::Switch placement;
        juce::String caption;
    };

    struct Section
    {
        juce::String title;
        float left, right;
    };

    static const std::vector<Knob>& knobs();
    static const std::vector<Switch>& switches();
    static const std::vector<Section>& sections();

    /** The caption under the drop-down box of parameter "10", on the lower caption line. */
    static constexpr const char* saturationBoxCaption = "2ND HARMONIC";

    /** The caption line under the switches and the lower knobs. */
    static constexpr float lowerCaptionY = 712.0f;
};
