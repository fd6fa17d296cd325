#include "plugin/EditorConnection.h"

EditorConnection::EditorConnection (const PresetTracker& presetTracker)
    : presets (presetTracker)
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
    auto name = presets.getCurrentName();

    if (modified == shownModified && name == shownName)
        return;

    shownModified = modified;
    shownName = std::move (name);
    const auto text = juce::String::fromUTF8 (shownName.c_str());
    withEditor ([&] (ProcessorChangeListener& e) { e.setPresetName (modified ? text + "*" : text); });
}
