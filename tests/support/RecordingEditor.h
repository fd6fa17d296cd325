#pragma once

#include "editor/ProcessorChangeListener.h"
#include "support/JucePrinters.h"

/** Stands in for the editor: records every notification as a line of text, in order.
    Notifications arrive on the hub link's threads; reads may come from the test thread. */
class RecordingEditor : public ProcessorChangeListener
{
public:
    void updateHardwareUnit (const std::string& name, uint8_t state) override;
    void hardwareConnectionLost (const std::string& name, bool reclaimed) override;
    void hardwareTargetResult (const std::string& name, bool success) override;
    void setConnectionStatus (int status) override;
    void resetHardwareList (const std::string& selectedName) override;
    void setPresetName (const juce::String& name) override;
    void setGainMeterLevel (uint16_t level) override;

    juce::StringArray getEvents() const;
    bool contains (const juce::String& event) const;
    void clear();

private:
    void record (const juce::String& event);

    juce::CriticalSection lock;
    juce::StringArray events;
};
