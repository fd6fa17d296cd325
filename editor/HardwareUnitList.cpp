#include "editor/HardwareUnitList.h"

namespace
{
const juce::String claimedSuffix (" (Claimed)");

juce::String toText (const std::string& name) { return juce::String::fromUTF8 (name.data(), (int) name.size()); }
} // namespace

HardwareUnitList::HardwareUnitList (juce::ComboBox& selectorToUse, Listener& listenerToUse)
    : selector (selectorToUse),
      listener (listenerToUse)
{
    selector.setTextWhenNothingSelected ("Select Hardware Unit");
    selector.addListener (this);
}

HardwareUnitList::~HardwareUnitList() { selector.removeListener (this); }

void HardwareUnitList::show (const std::map<std::string, uint8_t>& units, const std::string& target)
{
    if (removeUnlisted (units, target))
        rebuildItems();

    for (const auto& unit : units)
        add (unit.first);

    add (target);

    for (const auto& item : itemIds)
    {
        const auto listed = units.find (item.first);
        setText (item.first, listed != units.end() && listed->second == 0);
    }

    // Set after the texts: the box shows the selected item's text as it was when selected.
    const auto selected = itemIds.find (target);
    shownId = selected != itemIds.end() ? selected->second : 0;
    selector.setSelectedId (shownId, juce::dontSendNotification);
}

bool HardwareUnitList::removeUnlisted (const std::map<std::string, uint8_t>& units, const std::string& target)
{
    const auto numItems = itemIds.size();

    for (auto item = itemIds.begin(); item != itemIds.end();)
        item = (units.count (item->first) != 0 || item->first == target) ? std::next (item) : itemIds.erase (item);

    return itemIds.size() != numItems;
}

void HardwareUnitList::rebuildItems()
{
    selector.clear (juce::dontSendNotification);
    int nextId = 1;

    for (auto& [name, id] : itemIds)
    {
        id = nextId++;
        selector.addItem (toText (name), id);
    }
}

void HardwareUnitList::add (const std::string& name)
{
    // The box has no item for an empty text.
    if (name.empty() || itemIds.count (name) != 0)
        return;

    const auto id = (int) itemIds.size() + 1;
    selector.addItem (toText (name), id);
    itemIds.emplace (name, id);
}

void HardwareUnitList::setText (const std::string& name, bool claimed)
{
    const auto id = itemIds.at (name);
    const auto text = claimed ? toText (name) + claimedSuffix : toText (name);

    if (selector.getItemText (selector.indexOfItemId (id)) != text)
        selector.changeItemText (id, text);
}

void HardwareUnitList::comboBoxChanged (juce::ComboBox*)
{
    // A pick is told asynchronously; by then the list may show another unit, which the user did not pick.
    const auto selectedId = selector.getSelectedId();

    if (selectedId == shownId)
        return;

    for (const auto& [name, id] : itemIds)
    {
        if (id == selectedId)
        {
            listener.unitPicked (name);
            return;
        }
    }
}
