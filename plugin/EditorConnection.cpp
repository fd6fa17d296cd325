/*
 * Keeps the open editor's pointer under the lock and, from open to close, polls the active
 * settings slot, preset name and modified mark every 50 ms on the message thread, passing each
 * change on to the editor through withEditor.
 */
#include "plugin/EditorConnection.h"

EditorConnection::EditorConnection (const PresetTracker& presetTracker, const SettingsCompare& settingsCompare)
    : presets (presetTracker),
      slots (settingsCompare)
{
}

EditorConnection::~EditorConnection() { stopTimer(); }

void EditorConnection::open (ProcessorChangeListener& openedEditor, const std::string& name, bool modified)
{
    {
        const juce::ScopedLock held (lock);
        editor = &openedEditor;
    }

    shownName = name;
    shownModified = modified;
    shownSlot = -1;
    startTimer (markPollIntervalMs);
}

void EditorConnection::close()
{
    // The timer is stopped first, so no poll runs after the editor pointer is cleared.
    stopTimer();
    const juce::ScopedLock held (lock);
    editor = nullptr;
}

void EditorConnection::timerCallback()
{
    if (const auto slot = slots.getActiveSlot(); (int) slot != shownSlot)
    {
        shownSlot = (int) slot;
        withEditor ([slot] (ProcessorChangeListener& e) { e.showActiveSlot (slot); });
    }

    const auto modified = presets.isModified();
    auto name = presets.getCurrentName();

    if (modified == shownModified && name == shownName)
        return;

    shownModified = modified;
    shownName = std::move (name);
    const auto text = juce::String::fromUTF8 (shownName.c_str());
    // A modified preset shows its name with a trailing asterisk.
    withEditor ([&] (ProcessorChangeListener& e) { e.setPresetName (modified ? text + "*" : text); });
}
