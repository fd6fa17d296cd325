/*
 * Turns each notification into a line of text, appended under one lock so that the hub link's
 * threads and the test thread can interleave. Hardware views also raise a counter and may replace
 * the kept newest view. The active slot is kept apart as a single string that is overwritten, not
 * appended. Tests read copies of all of these through getters that take the same lock.
 */
#include "support/RecordingEditor.h"

namespace
{
// Short names used in event lines; "?" covers a value outside the listed cases, for which the
// switch returns nothing.
const char* getStatusName (HardwareView::Status status)
{
    using Status = HardwareView::Status;

    switch (status)
    {
        case Status::waitingForHub:
            return "waitingForHub";
        case Status::waitingForHardware:
            return "waitingForHardware";
        case Status::hardwareDisconnected:
            return "disconnected";
        case Status::hardwareReclaimed:
            return "reclaimed";
        case Status::hardwareUnreachable:
            return "unreachable";
        case Status::hardwareRemoved:
            return "removed";
        case Status::hardwareInUse:
            return "inUse";
        case Status::unitHeldByLostConnection:
            return "heldByLostConnection";
        case Status::unitHeld:
            return "held";
    }

    return "?";
}
} // namespace

void RecordingEditor::showHardware (const HardwareView& view)
{
    const juce::ScopedLock sl (lock);
    events.add (describe (view));
    ++numViews;

    // The >= lets a later view of equal version replace the kept one; a view older than the kept
    // one is still recorded and counted but not kept.
    if (view.version >= newestView.version)
        newestView = view;
}

void RecordingEditor::setPresetName (const juce::String& name) { record ("preset " + name); }

void RecordingEditor::showActiveSlot (SettingsSlot slot)
{
    const juce::ScopedLock held (lock);
    shownSlot = slotName (slot);
}

juce::String RecordingEditor::getShownSlot() const
{
    const juce::ScopedLock held (lock);
    return shownSlot;
}

void RecordingEditor::setGainMeterLevel (uint16_t level) { record ("meter " + juce::String ((int) level)); }

juce::StringArray RecordingEditor::getEvents() const
{
    const juce::ScopedLock sl (lock);
    return events;
}

bool RecordingEditor::contains (const juce::String& event) const { return getEvents().contains (event); }

void RecordingEditor::clear()
{
    // Only the events and the count are reset; the newest view and the shown slot stay as they
    // were.
    const juce::ScopedLock sl (lock);
    events.clear();
    numViews = 0;
}

HardwareView RecordingEditor::getView() const
{
    const juce::ScopedLock sl (lock);
    return newestView;
}

int RecordingEditor::getNumViews() const
{
    const juce::ScopedLock sl (lock);
    return numViews;
}

juce::String RecordingEditor::describe (const HardwareView& view)
{
    // Status hardwareInUse, target A and one unit x in state 2 give "hardware inUse 'A' x=2"; each
    // unit's state is printed as its integer value.
    auto text = juce::String ("hardware ") + getStatusName (view.status) + " '" + juce::String (view.target) + "'";

    for (const auto& [name, state] : view.units)
        text << " " << juce::String (name) << "=" << (int) state;

    return text;
}

void RecordingEditor::record (const juce::String& event)
{
    const juce::ScopedLock sl (lock);
    events.add (event);
}
