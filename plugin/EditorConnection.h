#pragma once

#include "plugin/PresetTracker.h"
#include "plugin/ProcessorChangeListener.h"
#include "plugin/SettingsCompare.h"

#include <juce_events/juce_events.h>

/** The processor's link to its open editor: the editor pointer, the lock every call into the
    editor is made under, the preset name and modified mark shown in the editor's preset bar, and
    the active settings slot it lights.

    The mark changes on whichever thread changes a parameter, the audio thread included, which
    must not post or lock, and the name and the active slot on the host's state threads too; so
    while an editor is open a timer on the message thread polls them and shows each change.
*/
class EditorConnection : private juce::Timer
{
public:
    EditorConnection (const PresetTracker& presetTracker, const SettingsCompare& settingsCompare);
    ~EditorConnection() override;

    /** Message thread: an editor that shows the preset name and mark as given has been built and
        takes calls now. */
    void open (ProcessorChangeListener& openedEditor, const std::string& shownName, bool shownModified);

    /** Message thread, from the editor's destructor: no call reaches the editor afterwards, and
        one that is running has finished. */
    void close();

    /** Any thread but the audio thread: calls back with the open editor, if any, while holding
        the editor lock. The callback may only post work to the message thread (the gain meter
        has its own lock) and must not take another lock of the processor. */
    template <typename Callback>
    void withEditor (Callback&& callback)
    {
        const juce::ScopedLock held (lock);

        if (editor != nullptr)
            callback (*editor);
    }

private:
    void timerCallback() override;

    static constexpr int markPollIntervalMs = 50;

    const PresetTracker& presets;
    const SettingsCompare& slots;
    juce::CriticalSection lock;
    ProcessorChangeListener* editor = nullptr; // guarded by lock
    std::string shownName;                     // message thread
    bool shownModified = false;                // message thread
    int shownSlot = -1;                        // message thread; -1 until the first poll shows it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorConnection)
};
