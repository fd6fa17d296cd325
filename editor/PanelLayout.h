#pragma once

#include "controls/KnobType.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

/** Where every control of the front panel sits, on the panel's 5296 x 776 design grid (four
    times the editor's base size; the pictures are drawn at this size). The editor places its
    children by these cells relative to its own size, and the artwork is printed around them. */
class PanelLayout
{
public:
    static constexpr int gridWidth = 5296;
    static constexpr int gridHeight = 776;

    /** The top strip with the preset bar, the settings and recall sheet buttons, the hardware
        selector and the compare bar. */
    static constexpr int headerHeight = 134;

    struct Knob
    {
        int parameter;
        KnobType type;
        juce::Rectangle<int> cell;
    };

    struct Switch
    {
        int parameter;
        juce::Rectangle<int> cell;
        bool big;
    };

    /** The eleven knobs: "11", "12", "13", "14", "15", "21", "18", "19", "16", "17", "20". */
    static const std::array<Knob, 11>& knobs();

    /** The ten switches: "1", "2", "0", "3", "4", "5", "7", "6", "8", "9". */
    static const std::array<Switch, 10>& switches();

    /** The knob or switch of a parameter; the first entry when there is none. */
    static const Knob& knobFor (int parameter);
    static const Switch& switchFor (int parameter);

    static juce::Rectangle<int> panel() { return { 0, 0, gridWidth, gridHeight }; }
    static juce::Rectangle<int> meter() { return { 2406, 226, 724, 476 }; }
    static juce::Rectangle<int> saturationBox() { return { 4733, 608, 272, 48 }; }
    static juce::Rectangle<int> presetBar() { return { 544, 28, 1200, 80 }; }
    static juce::Rectangle<int> hardwareSelector() { return { 2406, 28, 720, 80 }; }
    static juce::Rectangle<int> settingsButton() { return { 440, 28, 80, 80 }; }
    /** Beside the preset bar's save button, on the rail (the artwork has no recess there). */
    static juce::Rectangle<int> recallSheetButton() { return { 1776, 28, 80, 80 }; }
    /** Right of the hardware selector, on the rail: slots A and B, copy to the other, Copy, Paste. */
    static juce::Rectangle<int> settingsCompareBar() { return { 3190, 28, 788, 80 }; }

    /** Below the top strip and as high as the whole panel: the part below the edge is clipped. */
    static juce::Rectangle<int> loadingOverlay() { return { 0, headerHeight, gridWidth, gridHeight }; }

    /** A cell as fractions of the grid, in single precision. */
    static juce::Rectangle<float> toRelative (juce::Rectangle<int> cell);

    /** Gives the component the cell's bounds relative to its parent, each bound rounded on its own. */
    static void place (juce::Component& component, juce::Rectangle<int> cell);

    /** Places the panel picture and the controls on it; knobs and switches in the order of their tables. */
    template <typename KnobComponent, typename SwitchComponent>
    static void placePanel (juce::Component& background, const std::vector<std::unique_ptr<KnobComponent>>& knobList,
                            const std::vector<std::unique_ptr<SwitchComponent>>& switchList,
                            juce::Component& saturationBoxComponent, juce::Component& meterComponent)
    {
        place (background, panel());

        for (size_t i = 0; i < knobList.size() && i < knobs().size(); ++i)
            place (*knobList[i], knobs()[i].cell);

        for (size_t i = 0; i < switchList.size() && i < switches().size(); ++i)
            place (*switchList[i], switches()[i].cell);

        place (saturationBoxComponent, saturationBox());
        place (meterComponent, meter());
    }
};
