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
    shownUnits = units;
    showItems (units, target);

    const auto selected = itemIds.find (target);
    shownId = selected != itemIds.end() ? selected->second : 0;
    showSelection();
}

void HardwareUnitList::showItems (const std::map<std::string, uint8_t>& units, const std::string& target)
{
    std::map<std::string, int> ids;

    for (const auto& [name, state] : units)
        ids.emplace (name, 0);

    // The box has no item for an empty text.
    if (!target.empty())
        ids.emplace (target, 0);

    for (auto& [name, id] : ids)
    {
        const auto known = idsGiven.emplace (name, (int) idsGiven.size() + 1).first;
        id = known->second;
    }

    // Rebuilt whenever the set of units changes, so that they stay in name order; the texts alone
    // change in place. The box shows the selected item's text as it was when selected: the
    // selection is set afterwards.
    const auto sameUnits = ids == itemIds;
    itemIds = std::move (ids);

    if (!sameUnits)
        selector.clear (juce::dontSendNotification);

    for (const auto& [name, id] : itemIds)
    {
        const auto text = isClaimed (name) ? toText (name) + claimedSuffix : toText (name);

        if (!sameUnits)
            selector.addItem (text, id);
        else if (selector.getItemText (selector.indexOfItemId (id)) != text)
            selector.changeItemText (id, text);
    }
}

void HardwareUnitList::showSelection() { selector.setSelectedId (shownId, juce::dontSendNotification); }

void HardwareUnitList::comboBoxChanged (juce::ComboBox*)
{
    // A pick is told asynchronously; by then the list may show another unit, which the user did not pick.
    const auto selectedId = selector.getSelectedId();

    if (selectedId == shownId)
        return;

    const auto name = findName (selectedId);

    // The unit picked in a menu opened before it left the list, and not back: nothing is picked.
    if (name.empty())
        showSelection();
    else if (isClaimed (name))
        askBeforeTakingOver (name);
    else
        listener.unitPicked (name);
}

void HardwareUnitList::askBeforeTakingOver (const std::string& name)
{
    const auto unit = toText (name);
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::QuestionIcon, "Take Over " + unit + "?",
        unit + " is in use by another instance. Taking it over replaces the unit's settings with this instance's.",
        "Take Over", "Cancel", &selector,
        juce::ModalCallbackFunction::create (
            [this, name, box = juce::Component::SafePointer<juce::ComboBox> (&selector)] (int result)
            {
                // The list lives as long as its selector.
                if (box == nullptr)
                    return;

                if (result != 0)
                    listener.unitPicked (name);
                else
                    showSelection();
            }));
}

std::string HardwareUnitList::findName (int itemId) const
{
    for (const auto& [name, id] : itemIds)
        if (id == itemId)
            return name;

    return {};
}

bool HardwareUnitList::isClaimed (const std::string& name) const
{
    const auto listed = shownUnits.find (name);
    return listed != shownUnits.end() && listed->second == 0;
}
