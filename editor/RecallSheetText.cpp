#include "editor/RecallSheetText.h"

#include "editor/PanelPrinting.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

namespace
{
constexpr int nameWidth = 14;
constexpr int valueWidth = 12;

/** A control as printed on the panel. */
struct PrintedControl
{
    int parameter;
    juce::String caption;
    juce::Rectangle<int> cell;
    bool isKnob;
};

std::vector<PrintedControl> printedControls()
{
    std::vector<PrintedControl> controls;

    for (const auto& knob : PanelPrinting::knobs())
        controls.push_back ({ knob.placement.parameter, knob.caption, knob.placement.cell, true });

    for (const auto& panelSwitch : PanelPrinting::switches())
        controls.push_back (
            { panelSwitch.placement.parameter, panelSwitch.caption, panelSwitch.placement.cell, false });

    controls.push_back ({ 10, PanelPrinting::saturationBoxCaption, PanelLayout::saturationBox(), false });
    return controls;
}

/** The section a control stands in; the nearest one for a control outside every section. */
size_t sectionOf (const PrintedControl& control)
{
    const auto& sections = PanelPrinting::sections();
    const auto x = (float) control.cell.getCentreX();
    size_t nearest = 0;
    auto nearestDistance = std::numeric_limits<float>::max();

    for (size_t i = 0; i < sections.size(); ++i)
    {
        const auto distance = std::max ({ 0.0f, sections[i].left - x, x - sections[i].right });

        if (distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }

    return nearest;
}

bool standsBefore (const PrintedControl& a, const PrintedControl& b)
{
    const auto keyOf = [] (const PrintedControl& control)
    {
        return std::make_tuple (sectionOf (control), control.cell.getCentreX(), control.cell.getCentreY());
    };
    return keyOf (a) < keyOf (b);
}

juce::String controlLine (const PrintedControl& control, const juce::AudioProcessorValueTreeState& parameters,
                          const std::map<int, juce::String>& knobTexts)
{
    auto* parameter = parameters.getParameter (juce::String (control.parameter));

    if (parameter == nullptr)
        return {};

    const auto knobText = knobTexts.find (control.parameter);
    const auto value = control.isKnob ? (knobText != knobTexts.end() ? knobText->second : juce::String())
                                      : parameter->getCurrentValueAsText();

    // The integer value of the parameter: its real value truncated, as the hub gets it.
    const auto position = (int) parameter->convertFrom0to1 (parameter->getValue());

    return "  " + control.caption.paddedRight (' ', nameWidth - 1) + " " + value.paddedRight (' ', valueWidth - 1) +
           " [" + juce::String (position) + "]";
}
} // namespace

juce::String RecallSheetText::make (const RecallSheetDescription& description,
                                    const juce::AudioProcessorValueTreeState& parameters,
                                    const std::map<int, juce::String>& knobTexts)
{
    juce::StringArray lines { JucePlugin_Name " recall sheet", "Unit:   " + description.getUnitText(),
                              "Preset: " + description.presetName, "Made:   " + description.getTimeText() };

    auto controls = printedControls();
    std::stable_sort (controls.begin(), controls.end(), standsBefore);

    const auto& sections = PanelPrinting::sections();
    auto lastSection = sections.size();

    for (const auto& control : controls)
    {
        if (const auto section = sectionOf (control); section != lastSection)
        {
            lines.addArray ({ juce::String(), sections[section].title });
            lastSection = section;
        }

        if (const auto line = controlLine (control, parameters, knobTexts); line.isNotEmpty())
            lines.add (line);
    }

    return lines.joinIntoString (lineEnd) + lineEnd;
}
