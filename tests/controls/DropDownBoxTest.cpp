/*
 * Tests how PvnDropDownBox turns slash-separated item paths into a nested PopupMenu and back into
 * paths, and how splitPath cuts a path into parts. flatten walks the built menu depth first into
 * MenuEntry rows holding text, item id, whether an image is set and nesting depth, so one vector
 * comparison checks the whole tree. PrintTo makes gtest print those rows readably on failure.
 */
#include "controls/PvnDropDownBox.h"
#include "controls/PvnLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
struct MenuEntry
{
    juce::String text;
    int id;
    bool hasIcon;
    int depth;

    bool operator== (const MenuEntry& other) const
    {
        return text == other.text && id == other.id && hasIcon == other.hasIcon && depth == other.depth;
    }
};

void PrintTo (const MenuEntry& entry, std::ostream* os)
{
    *os << "{" << entry.text << ", " << entry.id << ", " << entry.hasIcon << ", " << entry.depth << "}";
}

/** The menu tree in display order, depth first. */
std::vector<MenuEntry> flatten (const juce::PopupMenu& menu, int depth = 0)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // In the trees these tests expect, an image marks a folder.
        entries.push_back ({ item.text, item.itemID, item.image != nullptr, depth });

        if (item.subMenu != nullptr)
            for (auto& child : flatten (*item.subMenu, depth + 1))
                entries.push_back (child);
    }

    return entries;
}

struct BoxFixture
{
    PvnLookAndFeel lookAndFeel;
    PvnDropDownBox box { 0, &lookAndFeel };
};
} // namespace

TEST (DropDownBox, BuildsTheFolderTreeOfItsPaths)
{
    BoxFixture fixture;
    fixture.box.setItemPaths ({ "Factory/Bass", "Factory/Drums/Kick", "Mine", "Mine2" });

    // At each level leaves come before folders; ids 1 to 4 follow this display order rather than
    // the order the paths were given, and folders have id 0.
    const std::vector<MenuEntry> expected {
        { "Mine", 1, false, 0 }, { "Mine2", 2, false, 0 }, { "Factory", 0, true, 0 },
        { "Bass", 3, false, 1 }, { "Drums", 0, true, 1 },  { "Kick", 4, false, 2 },
    };
    EXPECT_EQ (flatten (*fixture.box.getRootMenu()), expected);

    const juce::StringArray paths { "Mine", "Mine2", "Factory/Bass", "Factory/Drums/Kick" };

    // getItemPath takes an index in the same display order.
    for (int index = 0; index < paths.size(); ++index)
        EXPECT_EQ (fixture.box.getItemPath (index), paths[index]);

    // An index past the last item gives an empty path.
    EXPECT_EQ (fixture.box.getItemPath (4), "");
}

TEST (DropDownBox, BackslashesAndBlanksReadAsPlainPaths)
{
    BoxFixture plain, messy;
    plain.box.setItemPaths ({ "Factory/Bass", "Factory/Drums/Kick" });
    // Backslashes count as separators, and each part is trimmed.
    messy.box.setItemPaths ({ " Factory \\ Bass ", "Factory\\ Drums /Kick  " });

    EXPECT_EQ (flatten (*messy.box.getRootMenu()), flatten (*plain.box.getRootMenu()));
    EXPECT_EQ (messy.box.getItemPath (1), "Factory/Drums/Kick");
}

TEST (DropDownBox, PathWithoutComponentsGivesOneEmptyItem)
{
    BoxFixture fixture;
    fixture.box.setItemPaths ({ " / \\ " });

    // A path with no non-blank part still makes one item, with empty text.
    const std::vector<MenuEntry> expected { { "", 1, false, 0 } };
    EXPECT_EQ (flatten (*fixture.box.getRootMenu()), expected);
}

TEST (DropDownBox, FolderFlagFollowsTheLastPathThroughANode)
{
    BoxFixture leafLast, folderLast;
    leafLast.box.setItemPaths ({ "A/B/C", "A/B" });
    folderLast.box.setItemPaths ({ "A/B", "A/B/C" });

    // When the last path through B ends at B, B is an item with id 1 that still holds C; when it
    // goes on to C, B is a plain folder.
    const std::vector<MenuEntry> leafWithSubMenu { { "A", 0, true, 0 }, { "B", 1, false, 1 }, { "C", 2, false, 2 } };
    const std::vector<MenuEntry> folder { { "A", 0, true, 0 }, { "B", 0, true, 1 }, { "C", 1, false, 2 } };
    EXPECT_EQ (flatten (*leafLast.box.getRootMenu()), leafWithSubMenu);
    EXPECT_EQ (flatten (*folderLast.box.getRootMenu()), folder);
}

TEST (DropDownBox, PlainItemsReportTheirTextAndIndex)
{
    BoxFixture fixture;
    // -1 while nothing is selected.
    EXPECT_EQ (fixture.box.getControlValue(), -1);

    fixture.box.addItemList ({ "Off", "Low", "High" }, 1);
    EXPECT_EQ (fixture.box.getItemPath (2), "High");

    fixture.box.setSelectedId (2, juce::dontSendNotification);
    // addItemList gave the ids 1 to 3, so id 2 is at index 1.
    EXPECT_EQ (fixture.box.getControlValue(), 1);
}

TEST (SplitPath, DropsEmptyAndTrimsComponents)
{
    EXPECT_EQ (splitPath ("Presets\\Vocal Smash"), juce::StringArray ({ "Presets", "Vocal Smash" }));
    // Empty parts between repeated slashes and after the trailing one are dropped.
    EXPECT_EQ (splitPath ("//a// b /"), juce::StringArray ({ "a", "b" }));
    EXPECT_TRUE (splitPath ("  ").isEmpty());
}
