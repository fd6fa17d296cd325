#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <string>

/** The units the hub lists, shown as the items of the editor's hardware selector: one item per
    unit, its text the unit's name, followed by " (Claimed)" while another client holds it.

    Units get the item ids 1 … n in the order they arrive; a unit that leaves the list has the
    rest renumbered in name order and the items rebuilt in that order. The selected item is the
    unit the processor names; only the user's own picks are reported, never a change the list
    makes itself.

    Created, used and destroyed on the message thread, while the selector exists. */
class HardwareUnitList : private juce::ComboBox::Listener
{
public:
    /** What the list tells the editor. Called on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The user picked a unit in the selector: its bare name, also while it shows as claimed. */
        virtual void unitPicked (const std::string& name) = 0;
    };

    HardwareUnitList (juce::ComboBox& selector, Listener& listener);
    ~HardwareUnitList() override;

    /** Shows these units (availability bytes: 1 available, 0 claimed by another client) with the
        target selected; a target the units do not hold is listed as well. Empty: none selected. */
    void show (const std::map<std::string, uint8_t>& units, const std::string& target);

private:
    void comboBoxChanged (juce::ComboBox* box) override;

    bool removeUnlisted (const std::map<std::string, uint8_t>& units, const std::string& target);
    void rebuildItems();
    void add (const std::string& name);
    void setText (const std::string& name, bool claimed);

    juce::ComboBox& selector;
    Listener& listener;
    std::map<std::string, int> itemIds; // unit name → item id, in byte-wise name order
    int shownId = 0;                    // the item selected by the last show()

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareUnitList)
};
