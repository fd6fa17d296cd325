#include "plugin/EditorConnection.h"

EditorConnection::EditorConnection (const PresetTracker& presetTracker)
    : presets (presetTracker)
{
}

EditorConnection::~EditorConnection() { stopTimer(); }

void EditorConnection::open (ProcessorChangeListener& openedEditor, bool modified)
{
    {
        const juce::ScopedLock held (lock);
        editor = &openedEditor;
    }

    shownModified = modified;
    startTimer (markPollIntervalMs);
}

void EditorConnection::close()
{
    stopTimer();
    const juce::ScopedLock held (lock);
    editor = nullptr;
}

void EditorConnection::timerCallback()
{
    const auto modified = presets.isModified();

    if (modified == shownModified)
        return;

    shownModified = modified;
    const auto name = juce::String::fromUTF8 (presets.getCurrentName().c_str());
    withEditor ([&] (ProcessorChangeListener& e) { e.setPresetName (modified ? name + "*" : name); });
}
