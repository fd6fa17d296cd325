/*
 * Builds a recall sheet's text: four heading lines, then each control printed on the panel,
 * grouped under its section's title and ordered by section, then left to right, then top to
 * bottom. Each line holds the control's caption, its value as text and its raw step in brackets.
 * The order is worked out once and kept for every later sheet.
 */
#include "editor/RecallSheetText.h"

#include "editor/KnobDisplays.h"
#include "editor/PanelPrinting.h"
#include "plugin/ParameterStep.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

namespace
{
// Column widths, each including the space after it: captions are padded to 13 characters and
// values to 11, and longer texts are not cut.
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
    // Knobs first, then switches, then the saturation box, which is listed as a switch.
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
    // The distance is 0 inside a section's left and right edges. A centre at x 50 is 50 from a
    // section spanning 100 to 200. On a tie the earlier section keeps the control.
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
        // The key orders by section, then by centre x, then by centre y; stable_sort keeps the
        // build order for controls whose keys are equal.
        return std::make_tuple (sectionOf (control), control.cell.getCentreX(), control.cell.getCentreY());
    };
    return keyOf (a) < keyOf (b);
}

juce::String controlLine (const RecallSheetText::ListedControl& control, const juce::String& value, int position)
{
    // For example, a caption and a value each padded to their columns, followed by " [5]" for step
    // 5.
    return "  " + control.caption.paddedRight (' ', nameWidth - 1) + " " + value.paddedRight (' ', valueWidth - 1) +
           " [" + juce::String (position) + "]";
}
} // namespace

const std::vector<RecallSheetText::ListedControl>& RecallSheetText::listedControls()
{
    // A function-local static is built on the first call only, and C++ makes that initialisation
    // thread-safe.
    static const auto listed = []
    {
        auto controls = printedControls();
        std::stable_sort (controls.begin(), controls.end(), standsBefore);
        std::vector<ListedControl> list;

        for (const auto& control : controls)
            list.push_back ({ PanelPrinting::sections()[sectionOf (control)].title, control.caption, control.parameter,
                              control.isKnob });

        return list;
    }();
    return listed;
}

juce::String RecallSheetText::valueText (const juce::AudioProcessorValueTreeState& parameters,
                                         const ListedControl& control, int position)
{
    // Knobs take the panel's own display text for the step; switches take the parameter's text at
    // that step's normalised value. A switch whose parameter is missing gets an empty value.
    if (control.isKnob)
        return KnobDisplays::forParameter (control.parameter).textFor (position);

    auto* parameter = parameters.getParameter (juce::String (control.parameter));
    return parameter != nullptr ? parameter->getText (parameter->convertTo0to1 ((float) position), 1024)
                                : juce::String();
}

juce::String RecallSheetText::makeControlList (const juce::AudioProcessorValueTreeState& parameters,
                                               const ParameterSet::Values& values)
{
    juce::StringArray lines;
    juce::String lastSection;

    for (const auto& control : listedControls())
    {
        if (control.section != lastSection)
        {
            // Each section starts with a blank line, the first one too, which separates it from
            // the heading.
            lines.addArray ({ juce::String(), control.section });
            lastSection = control.section;
        }

        // Values are indexed by parameter number, which is also the parameter's ID as a decimal
        // string.
        const auto position = values[(size_t) control.parameter];
        lines.add (controlLine (control, valueText (parameters, control, position), position));
    }

    return lines.joinIntoString (lineEnd) + lineEnd;
}

juce::String RecallSheetText::make (const RecallSheetDescription& description,
                                    const juce::AudioProcessorValueTreeState& parameters)
{
    const juce::StringArray lines { JucePlugin_Name " recall sheet", "Unit:   " + description.getUnitText(),
                                    "Preset: " + description.presetName, "Made:   " + description.getTimeText() };
    // Zero-initialised, so a parameter the tree lacks is listed at step 0.
    ParameterSet::Values values {};

    // The step of each parameter, as the hub gets it.
    for (int i = 0; i < KolvarParameterTable::numParameters; ++i)
        if (auto* parameter = parameters.getParameter (juce::String (i)))
            values[(size_t) i] = ParameterStep::of (*parameter);

    // The heading and the control list each end with lineEnd.
    return lines.joinIntoString (lineEnd) + lineEnd + makeControlList (parameters, values);
}
