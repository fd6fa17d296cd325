#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <string>

/** The units the hub lists, shown as the items of the editor's hardware selector, in name order:
    one item per unit, its text the unit's name, followed by " (Claimed)" while another client
    holds it.

    A unit keeps its item id for as long as the list lives, also while it is gone, and no id ever
    names another unit: a menu opened before the list changed picks the unit the user saw, or
    nothing when that unit has gone meanwhile. Picking a unit another instance holds asks first, since its settings are
    replaced by this instance's. The selected item is the unit the processor names; only the
    user's own picks are reported, never a change the list makes itself.

    Created, used and destroyed on the message thread, while the selector exists. */
class HardwareUnitList : private juce::ComboBox::Listener
{
public:
    /** What the list tells the editor. Called on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The user picked a unit in the selector: its bare name, also while it shows as claimed
            (once the user has agreed to take it). */
        virtual void unitPicked (const std::string& name) = 0;
    };

    HardwareUnitList (juce::ComboBox& selector, Listener& listener);
    ~HardwareUnitList() override;

    /** Shows these units (availability bytes: 1 available, 0 claimed by another client) with the
        target selected; a target the units do not hold is listed as well. Empty: none selected. */
    void show (const std::map<std::string, uint8_t>& units, const std::string& target);

private:
    void comboBoxChanged (juce::ComboBox* box) override;

    void showItems (const std::map<std::string, uint8_t>& units, const std::string& target);
    void showSelection();
    void askBeforeTakingOver (const std::string& name);
    std::string findName (int itemId) const;
    bool isClaimed (const std::string& name) const;

    juce::ComboBox& selector;
    Listener& listener;
    std::map<std::string, int> itemIds;  // the items shown: unit name → item id, in byte-wise name order
    std::map<std::string, int> idsGiven; // every unit ever shown, with its id
    std::map<std::string, uint8_t> shownUnits;
    int shownId = 0; // the item selected by the last show()

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareUnitList)
};
