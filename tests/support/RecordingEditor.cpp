#include "support/RecordingEditor.h"

void RecordingEditor::updateHardwareUnit (const std::string& name, uint8_t state)
{
    record ("unit " + juce::String (name) + " " + juce::String ((int) state));
}

void RecordingEditor::hardwareConnectionLost (const std::string& name, bool reclaimed)
{
    record ("lost " + juce::String (name) + (reclaimed ? " reclaimed" : " gone"));
}

void RecordingEditor::hardwareTargetResult (const std::string& name, bool success)
{
    record ("target " + juce::String (name) + (success ? " granted" : " refused"));
}

void RecordingEditor::setConnectionStatus (int status) { record ("status " + juce::String (status)); }

void RecordingEditor::resetHardwareList (const std::string& selectedName)
{
    record ("reset " + juce::String (selectedName));
}

void RecordingEditor::setPresetName (const juce::String& name) { record ("preset " + name); }

void RecordingEditor::setGainMeterLevel (uint16_t level) { record ("meter " + juce::String ((int) level)); }

juce::StringArray RecordingEditor::getEvents() const
{
    const juce::ScopedLock sl (lock);
    return events;
}

bool RecordingEditor::contains (const juce::String& event) const { return getEvents().contains (event); }

void RecordingEditor::clear()
{
    const juce::ScopedLock sl (lock);
    events.clear();
}

void RecordingEditor::record (const juce::String& event)
{
    const juce::ScopedLock sl (lock);
    events.add (event);
}
