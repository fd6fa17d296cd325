#pragma once

#include "plugin/ProcessorChangeListener.h"
#include "support/JucePrinters.h"

#include <functional>

/** Stands in for the editor: records every notification as a line of text, in order, and keeps
    the newest hardware view, as an editor shows it. Notifications arrive on the hub link's
    threads; reads may come from the test thread. */
class RecordingEditor : public ProcessorChangeListener
{
public:
    void showHardware (const HardwareView& view) override;
    void setPresetName (const juce::String& name) override;
    void showActiveSlot (SettingsSlot slot) override;
    void setGainMeterLevel (uint16_t level) override;

    juce::StringArray getEvents() const;
    bool contains (const juce::String& event) const;
    void clear();

    /** The newest hardware view given, and how many views have been given since the last clear(). */
    HardwareView getView() const;
    int getNumViews() const;

    /** The slot the editor was last told to light, kept apart from the events: an editor is told
        it once after opening, at a moment of the timer's choosing. Empty before that. */
    juce::String getShownSlot() const;

    /** A view as a line of text: "hardware <status> <target> [<unit>=<state> …]". */
    static juce::String describe (const HardwareView& view);

private:
    void record (const juce::String& event);

    juce::CriticalSection lock;
    juce::StringArray events;
    HardwareView newestView;
    int numViews = 0;
    juce::String shownSlot;
};
