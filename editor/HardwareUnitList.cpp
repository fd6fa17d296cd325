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

void HardwareUnitList::showUnits (const std::map<std::string, uint8_t>& units, const std::string& target)
{
    for (const auto& [name, state] : units)
        updateUnit (name, (int8_t) state);

    addTarget (target);
}

void HardwareUnitList::updateUnit (const std::string& name, int availability)
{
    auto found = itemIds.find (name);

    if (found == itemIds.end())
    {
        const auto id = (int) itemIds.size() + 1;
        selector.addItem (toText (name), id);
        found = itemIds.emplace (name, id).first;
    }

    if (availability == claimed && selector.indexOfItemId (found->second) >= 0)
    {
        selector.changeItemText (found->second, toText (name) + claimedSuffix);

        // A selected item's text is shown by the box's label, which the item change does not reach.
        if (selector.getSelectedId() == found->second)
            selector.setSelectedId (found->second, juce::dontSendNotification);
    }
    else if (availability == removed)
    {
        rebuildItems (name);
    }
}

void HardwareUnitList::unitReclaimed (const std::string& name)
{
    if (const auto selectedId = selector.getSelectedId(); selectedId != 0)
        selector.changeItemText (selectedId, toText (name) + claimedSuffix);

    selector.setSelectedId (0, juce::dontSendNotification);
    listener.selectedUnitReclaimed();
}

void HardwareUnitList::targetResult (const std::string& name, bool success)
{
    if (!success)
    {
        selector.setSelectedId (0, juce::dontSendNotification);
        return;
    }

    select (name);
    listener.unitGranted();
}

void HardwareUnitList::reset (const std::string& target)
{
    itemIds.clear();
    selector.clear (juce::sendNotificationAsync);
    addTarget (target);
}

//==============================================================================
void HardwareUnitList::addTarget (const std::string& target)
{
    if (target.empty())
        return;

    updateUnit (target, available);
    select (target);
}

void HardwareUnitList::rebuildItems (const std::string& removedName)
{
    itemIds.erase (removedName);
    const auto selectedIndex = selector.getSelectedItemIndex();
    const auto selectedText = selectedIndex >= 0 ? selector.getItemText (selectedIndex) : juce::String();

    // Once the items are gone, the asynchronous change reports whatever is selected by then.
    selector.clear (juce::sendNotificationAsync);

    int nextId = 1;

    for (auto& [name, id] : itemIds)
    {
        id = nextId++;
        selector.addItem (toText (name), id);
    }

    if (selectedText.isEmpty())
        return;

    if (selectedText != toText (removedName))
    {
        if (const auto kept = itemIds.find (selectedText.toStdString()); kept != itemIds.end())
            selector.setSelectedId (kept->second, juce::dontSendNotification);

        return;
    }

    listener.selectedUnitRemoved();
}

void HardwareUnitList::select (const std::string& name)
{
    const auto found = itemIds.find (name);

    if (found == itemIds.end() || selector.indexOfItemId (found->second) < 0)
        return;

    selector.changeItemText (found->second, toText (name));
    selector.setSelectedId (found->second, juce::dontSendNotification);
}

void HardwareUnitList::comboBoxChanged (juce::ComboBox*)
{
    const auto selectedId = selector.getSelectedId();

    for (const auto& [name, id] : itemIds)
    {
        if (id == selectedId)
        {
            listener.unitPicked (name);
            return;
        }
    }
}
