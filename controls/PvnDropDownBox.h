#pragma once

#include "controls/PvnIdControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** Splits a path such as "Factory\\Drums / Kick": backslashes count as "/", components are
    trimmed and empty components dropped. */
juce::StringArray splitPath (const juce::String& path);

/** The editor's combo box. Besides plain items it can show a list of paths as a menu tree:
    folders become sub-menus with a folder icon, and every leaf remembers its full path. */
class PvnDropDownBox : public juce::ComboBox, public PvnIdControl
{
public:
    PvnDropDownBox (int id, juce::LookAndFeel* lookAndFeel);

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    /** Index of the selected item among the items with an id (sub-menus included), or -1. */
    int getControlValue() const override;
    int getControlId() const override;

    /** Replaces the path list and rebuilds the menu from it; the selection is left alone. */
    void setItemPaths (juce::StringArray paths);

    const juce::StringArray& getItemPaths() const noexcept { return itemPaths; }

    /** Rebuilds the menu tree from the current path list. */
    void rebuildMenu();

    /** The full path of the index-th selectable item, its text when it came from no path,
        or an empty string when there is no such item. */
    juce::String getItemPath (int index) const;

    /** True while the mouse is over the box; the look-and-feel shows the hover colour then. */
    bool isHovered() const noexcept { return hovered; }

    /** Called just before the menu opens, whatever opened it (a click, a key, a screen reader), so
        that the items can be brought up to date first. */
    std::function<void()> onMenuOpening;

    void showPopup() override;

private:
    struct MenuNode;

    void addMenuItem (juce::PopupMenu& menu, const MenuNode& node, const juce::String& parentPath, int& nextId);

    std::map<int, juce::String> pathById;
    juce::uint8 id;
    juce::StringArray itemPaths;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PvnDropDownBox)
};
