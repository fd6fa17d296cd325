/*
 * Builds the combo box's popup menu from a list of slash-separated paths. Each path is split into
 * components that form a MenuNode tree under a top-level node. The top level is sorted, then
 * walked recursively into PopupMenu items, where leaves get ascending ids and their full path in
 * pathById. The box also keeps its hover flag for the look-and-feel and runs onMenuOpening before
 * the base class opens the popup.
 */
#include "controls/PvnDropDownBox.h"

#include "BinaryData.h"

#include <algorithm>
#include <memory>
#include <vector>

juce::StringArray splitPath (const juce::String& path)
{
    // Example: " Factory\\Drums / Kick" gives "Factory", "Drums" and "Kick".
    auto components = juce::StringArray::fromTokens (path.replaceCharacter ('\\', '/'), "/", {});
    components.trim();
    components.removeEmptyStrings();
    return components;
}

/** One node of the menu tree that a path list builds; thrown away once the menu exists. */
struct PvnDropDownBox::MenuNode
{
    MenuNode (juce::String nodeName, bool topLevel)
        : name (std::move (nodeName)),
          isTopLevel (topLevel)
    {
    }

    // Searching by name merges paths that share a folder and keeps children in the order they were
    // first added; adding a child makes this node a folder.
    MenuNode& findOrAddChild (const juce::String& childName)
    {
        for (auto& child : children)
            if (child->name == childName)
                return *child;

        isFolder = true;
        children.push_back (std::make_unique<MenuNode> (childName, false));
        return *children.back();
    }

    /** Follows the rest of a path from this node, which stands for components[depth].
        The folder flag ends up as the last path through the node left it. */
    void addPath (const juce::StringArray& components, int depth)
    {
        name = components[depth];

        // A path that ends here makes the node a leaf even if it already has children. For "A/B/C"
        // followed by "A/B", B is a leaf with a submenu; in the other order, B ends up a folder.
        if (depth == components.size() - 1)
            isFolder = false;
        else
            findOrAddChild (components[depth + 1]).addPath (components, depth + 1);
    }

    std::vector<std::unique_ptr<MenuNode>> children;
    juce::String name;
    bool isFolder = false;
    bool isTopLevel;
};

PvnDropDownBox::PvnDropDownBox (int controlId, juce::LookAndFeel* lookAndFeelToUse)
    : id ((juce::uint8) controlId)
{
    // A null look-and-feel keeps whatever the box already uses.
    if (lookAndFeelToUse != nullptr && lookAndFeelToUse != &getLookAndFeel())
        setLookAndFeel (lookAndFeelToUse);
}

void PvnDropDownBox::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PvnDropDownBox::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PvnDropDownBox::showPopup()
{
    // Runs before the base class builds the popup, so items changed here show in the menu that is
    // opening.
    if (onMenuOpening != nullptr)
        onMenuOpening();

    juce::ComboBox::showPopup();
}

int PvnDropDownBox::getControlValue() const { return getSelectedItemIndex(); }

int PvnDropDownBox::getControlId() const { return id; }

void PvnDropDownBox::setItemPaths (juce::StringArray paths)
{
    itemPaths = std::move (paths);
    rebuildMenu();
}

void PvnDropDownBox::rebuildMenu()
{
    auto& root = *getRootMenu();
    // Clearing pathById along with the menu keeps old ids from mapping to paths; ids start again
    // at 1 on each rebuild.
    root.clear();
    pathById.clear();

    std::vector<std::unique_ptr<MenuNode>> topLevel;

    for (const auto& text : itemPaths)
    {
        const auto components = splitPath (text);

        // A path with a single component, or none, becomes a top-level leaf. Such leaves are not
        // merged, and an empty path gives an item with an empty name, since an out-of-range
        // StringArray index reads as an empty string.
        if (components.size() < 2)
        {
            topLevel.push_back (std::make_unique<MenuNode> (components[0], true));
            continue;
        }

        auto found = std::find_if (topLevel.begin(), topLevel.end(),
                                   [&] (const auto& node) { return node->name == components[0]; });

        if (found == topLevel.end())
            found = topLevel.insert (topLevel.end(), std::make_unique<MenuNode> (components[0], true));

        (*found)->findOrAddChild (components[1]).addPath (components, 1);
    }

    // Only the top level is sorted: leaves before folders, then by case-sensitive name, with
    // stable order for ties. Children keep insertion order.
    std::stable_sort (topLevel.begin(), topLevel.end(),
                      [] (const auto& a, const auto& b)
                      {
                          if (a->isFolder != b->isFolder)
                              return b->isFolder;

                          return a->name.compare (b->name) < 0;
                      });

    int nextId = 1;

    for (const auto& node : topLevel)
        addMenuItem (root, *node, {}, nextId);
}

void PvnDropDownBox::addMenuItem (juce::PopupMenu& menu, const MenuNode& node, const juce::String& parentPath,
                                  int& nextId)
{
    const auto path = node.isTopLevel ? node.name : parentPath + "/" + node.name;

    juce::PopupMenu::Item item (node.name);
    // Folders keep id 0, so they are not selectable items of the box and take no index.
    item.itemID = 0;

    if (node.isFolder)
    {
        item.image = juce::Drawable::createFromImageData (BinaryData::foldersolid_svg, BinaryData::foldersolid_svgSize);
    }
    else
    {
        // Ids are handed out depth-first in menu order, so a leaf's id follows every leaf above it
        // in the menu.
        item.itemID = nextId++;
        pathById[item.itemID] = path;
    }

    // Children are added whether or not the node is a folder, because addPath can leave a leaf
    // with children.
    if (!node.children.empty())
    {
        auto subMenu = std::make_unique<juce::PopupMenu>();

        for (const auto& child : node.children)
            addMenuItem (*subMenu, *child, path, nextId);

        item.subMenu = std::move (subMenu);
    }

    menu.addItem (std::move (item));
}

juce::String PvnDropDownBox::getItemPath (int index) const
{
    // An index out of range gives id 0.
    const auto itemId = getItemId (index);

    if (itemId == 0)
        return {};

    if (const auto found = pathById.find (itemId); found != pathById.end())
        return found->second;

    // Ids missing from pathById belong to items added without a path, so their text is the best
    // path there is.
    return getItemText (index);
}
