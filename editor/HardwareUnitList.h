#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <string>

/** The units the hub lists, shown as the items of the editor's hardware selector: one item per
    unit, its text the unit's name, followed by " (Claimed)" while another instance holds it.

    Units get the item ids 1 … n in the order they arrive; removing one renumbers the rest in
    name order and rebuilds the items in that order. The list keeps the selection on the unit
    it stood on, and tells its listener what the editor shows around it.

    Created, used and destroyed on the message thread, while the selector exists. */
class HardwareUnitList : private juce::ComboBox::Listener
{
public:
    /** A unit's availability as the hub reports it. */
    enum Availability
    {
        removed = -1,
        claimed = 0,
        available = 1
    };

    /** What the list tells the editor. Called on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The unit that was selected has gone from the hub. */
        virtual void selectedUnitRemoved() = 0;

        /** Another instance took over the unit that was selected; the selection is cleared. */
        virtual void selectedUnitReclaimed() = 0;

        /** The hub granted this instance the unit, which is now selected. */
        virtual void unitGranted() = 0;

        /** The user picked a unit in the selector: its bare name, also while it shows as claimed. */
        virtual void unitPicked (const std::string& name) = 0;
    };

    HardwareUnitList (juce::ComboBox& selector, Listener& listener);
    ~HardwareUnitList() override;

    /** The units as the hub listed them when the editor opened (availability bytes), and the
        unit this instance targets, which is selected; empty when none. */
    void showUnits (const std::map<std::string, uint8_t>& units, const std::string& target);

    /** Adds a unit or changes its availability; a removed unit leaves the list. */
    void updateUnit (const std::string& name, int availability);

    /** Another instance took over the unit this instance held. */
    void unitReclaimed (const std::string& name);

    /** The hub's answer to this instance's claim of a unit. */
    void targetResult (const std::string& name, bool success);

    /** Empties the list; a non-empty target is listed again and selected. */
    void reset (const std::string& target);

private:
    void comboBoxChanged (juce::ComboBox* box) override;

    void addTarget (const std::string& target);
    void rebuildItems (const std::string& removedName);
    void select (const std::string& name);

    juce::ComboBox& selector;
    Listener& listener;
    std::map<std::string, int> itemIds; // unit name → item id, in byte-wise name order

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareUnitList)
};
