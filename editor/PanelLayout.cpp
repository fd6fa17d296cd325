/*
 * Holds the panel's fixed tables of knob and switch cells on the 5296 x 776 design grid and turns
 * any cell into bounds relative to a parent. The tables are function-local statics, built on first
 * call and shared for the life of the process. knobFor and switchFor search them by parameter.
 * place converts a cell through toRelative, so a component keeps its share of the grid whatever
 * size its parent has.
 */
#include "editor/PanelLayout.h"

#include <algorithm>

// Entries run left to right across the panel, not by parameter number; placePanel pairs the
// editor's knob list with this order by index, so reordering here moves controls.
const std::array<PanelLayout::Knob, 11>& PanelLayout::knobs()
{
    static const std::array<Knob, 11> table { {
        { 11, KnobType::Small6, { 75, 237, 330, 310 } },
        { 12, KnobType::Small6, { 431, 381, 330, 310 } },
        { 13, KnobType::Small6, { 739, 381, 330, 310 } },
        { 14, KnobType::LargeGain, { 1096, 316, 360, 360 } },
        { 15, KnobType::Small4, { 1463, 237, 330, 310 } },
        { 21, KnobType::LargeFine, { 1800, 316, 360, 360 } },
        { 18, KnobType::LargeMakeup, { 3376, 316, 360, 360 } },
        { 19, KnobType::Small4, { 3771, 381, 330, 310 } },
        { 16, KnobType::Small6, { 4075, 381, 330, 310 } },
        { 17, KnobType::Small6, { 4383, 381, 330, 310 } },
        { 20, KnobType::Small8, { 4811, 237, 330, 310 } },
    } };
    return table;
}

const std::array<PanelLayout::Switch, 10>& PanelLayout::switches()
{
    static const std::array<Switch, 10> table { {
        { 1, { 69, 549, 150, 150 }, false },
        { 2, { 269, 549, 150, 150 }, false },
        { 0, { 2593, 265, 350, 350 }, true },
        { 3, { 1553, 549, 150, 150 }, false },
        { 4, { 2233, 497, 150, 150 }, false },
        { 5, { 2233, 265, 150, 150 }, false },
        { 7, { 3157, 497, 150, 150 }, false },
        { 6, { 3157, 265, 150, 150 }, false },
        { 8, { 4993, 549, 150, 150 }, false },
        { 9, { 5101, 549, 150, 150 }, false },
    } };
    return table;
}

namespace
{
// Returns the first entry whose parameter matches. An unknown parameter gives the table's first
// entry instead of failing, so knobFor (99) yields the knob of parameter 11.
template <typename Table>
const typename Table::value_type& findParameter (const Table& table, int parameter)
{
    const auto found = std::find_if (table.begin(), table.end(),
                                     [parameter] (const auto& entry) { return entry.parameter == parameter; });
    return found != table.end() ? *found : table.front();
}
} // namespace

const PanelLayout::Knob& PanelLayout::knobFor (int parameter) { return findParameter (knobs(), parameter); }

const PanelLayout::Switch& PanelLayout::switchFor (int parameter) { return findParameter (switches(), parameter); }

// Divides each edge by the grid size: the meter cell { 2406, 226, 724, 476 } becomes about {
// 0.454, 0.291, 0.137, 0.613 }.
juce::Rectangle<float> PanelLayout::toRelative (juce::Rectangle<int> cell)
{
    return { (float) cell.getX() / (float) gridWidth, (float) cell.getY() / (float) gridHeight,
             (float) cell.getWidth() / (float) gridWidth, (float) cell.getHeight() / (float) gridHeight };
}

void PanelLayout::place (juce::Component& component, juce::Rectangle<int> cell)
{
    component.setBoundsRelative (toRelative (cell));
}
