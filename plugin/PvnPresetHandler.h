#pragma once

#include "plugin/PresetLookup.h"
#include "plugin/PvnPresetHandlerListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <vector>

/** The preset store: the built-in "-Init-" preset and every ".pvf" file found in the
    preset folder and its sub-folders when the store is created.

    Used on the message thread (loads, saves, the listener list) and on the thread on which the
    host restores state (getPreset); a lock guards the presets. Only files whose root is a
    "Parameters" tree are presets: any other root is refused when loaded or looked up, and
    values outside a parameter's range are clamped to it (NaN gives the default). */
class PvnPresetHandler
{
public:
    static constexpr const char* initPresetName = "-Init-";
    static constexpr const char* fileExtension = ".pvf";

    explicit PvnPresetHandler (juce::AudioProcessorValueTreeState& parameterTree);

    void addListener (PvnPresetHandlerListener* listener);
    void removeListener (PvnPresetHandlerListener* listener);

    /** All preset names: "-Init-" first, then the others without regard to case. */
    juce::StringArray getPresetNames() const;

    PresetLookup getPreset (const juce::String& name) const;

    /** Applies a preset as one replacement of the parameter state. Unknown names and files that
        hold no parameter tree do nothing and return false. */
    bool loadPreset (const juce::String& name);

    /** Why a preset saved to this file would not be listed under the name it gets now, by this
        store and by every later one (a file outside the preset folder, the built-in preset's
        name, ...); empty when nothing stands in the way. */
    juce::String getSaveProblem (const juce::File& file) const;

    /** Writes the current parameter state to a preset file; false when the file has a save
        problem (nothing is written then) or can't be written. */
    bool savePreset (const juce::File& file);

    /** The name a preset file gets: its path below the preset folder, without extension. */
    static juce::String presetNameForFile (const juce::File& file);

private:
    struct PresetNameOrder
    {
        bool operator() (const juce::String& a, const juce::String& b) const;
    };

    void readPresetFiles();
    std::shared_ptr<juce::XmlElement> findPreset (const juce::String& name) const;
    static juce::String nameInPresetFolder (const juce::File& file, const juce::File& folder);
    static bool hasPresetExtension (const juce::File& file);

    juce::AudioProcessorValueTreeState& parameters;
    std::vector<PvnPresetHandlerListener*> listeners;
    mutable juce::CriticalSection presetsLock;
    std::map<juce::String, std::shared_ptr<juce::XmlElement>, PresetNameOrder> presets; // guarded by presetsLock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PvnPresetHandler)
};
