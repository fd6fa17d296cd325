/*
 * Polls the editor every 100 ms for its hardware selector, the drop-down box with control id 0
 * among the editor's direct children. Once that box is enabled and lists an item whose text equals
 * the unit name, it selects that item. The timer stops after a pick or once the editor is gone.
 */
#include "editor/HardwarePicker.h"

#include "controls/PvnDropDownBox.h"

namespace
{
constexpr int lookEveryMs = 100;

PvnDropDownBox* findHardwareSelector (juce::Component& editor)
{
    // Only direct children are searched, and the first box with id 0 is taken.
    for (auto* child : editor.getChildren())
        if (auto* box = dynamic_cast<PvnDropDownBox*> (child); box != nullptr && box->getControlId() == 0)
            return box;

    return nullptr;
}
} // namespace

HardwarePicker::HardwarePicker (juce::Component& editorToUse, const juce::String& name)
    : editor (&editorToUse),
      unitName (name)
{
    startTimer (lookEveryMs);
}

HardwarePicker::~HardwarePicker() { stopTimer(); }

void HardwarePicker::timerCallback()
{
    // The SafePointer becomes null when the editor is deleted, so polling stops rather than
    // touching a deleted editor.
    if (editor == nullptr || pick())
        stopTimer();
}

bool HardwarePicker::pick()
{
    auto* selector = findHardwareSelector (*editor);

    // A missing or disabled selector just means trying again on the next tick.
    if (selector == nullptr || !selector->isEnabled())
        return false;

    // A unit held by another instance is listed with a suffix, so only a free one matches.
    for (int index = 0; index < selector->getNumItems(); ++index)
    {
        if (selector->getItemText (index) == unitName)
        {
            // Selecting by the item's id sends the change notification asynchronously, so the
            // box's listeners react after this call returns.
            selector->setSelectedId (selector->getItemId (index), juce::sendNotificationAsync);
            picked = true;
            return true;
        }
    }

    return false;
}
