#pragma once

#include "controls/KnobType.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Where everything sits on the front panel, on its 5296 x 776 design grid: the cells the editor
    places its controls in, and the printing around them (scale values, captions, sections). */
class PanelLayout
{
public:
    static constexpr int gridWidth = 5296;
    static constexpr int gridHeight = 776;
    static constexpr int headerHeight = 134;

    struct ScaleLabel
    {
        float angle;
        juce::String text;
    };

    struct Knob
    {
        int parameter;
        KnobType type;
        juce::Rectangle<int> cell;
        juce::String caption;
        float captionY;
        std::vector<ScaleLabel> labels;
    };

    struct Switch
    {
        int parameter;
        juce::Rectangle<int> cell;
        bool big;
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

    static juce::Rectangle<int> meter() { return { 2406, 226, 724, 476 }; }
    static juce::Rectangle<int> saturationBox() { return { 4733, 608, 272, 48 }; }
    static juce::Rectangle<int> presetBar() { return { 544, 28, 1200, 80 }; }
    static juce::Rectangle<int> hardwareSelector() { return { 2406, 28, 720, 80 }; }
    static juce::Rectangle<int> settingsButton() { return { 440, 28, 80, 80 }; }

    /** The caption line under the switches and the lower knobs. */
    static constexpr float lowerCaptionY = 712.0f;
};
