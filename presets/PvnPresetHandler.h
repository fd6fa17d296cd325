#pragma once

#include "presets/PresetFolder.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetLookup.h"
#include "presets/PvnPresetHandlerListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** The preset store: the built-in "-Init-" preset and every ".pvf" file in the preset folder
    and its sub-folders, from the list every instance shares (PresetLibrary), which is brought up
    to date when the store is created.

    Created on whichever thread the host creates the instance; used on the message thread (loads,
    saves, the listener list) and on the thread on which the host restores state (getPreset).
    Only files whose root is a "Parameters" tree are presets: any other root is refused when
    loaded or looked up, and every value becomes the step the parameter takes (ParameterStep: the
    nearest within the range; NaN gives the default). */
class PvnPresetHandler
{
public:
    static constexpr const char* initPresetName = PresetLibrary::initPresetName;
    static constexpr const char* fileExtension = presetFileExtension;

    explicit PvnPresetHandler (juce::AudioProcessorValueTreeState& parameterTree);

    void addListener (PvnPresetHandlerListener* listener);
    void removeListener (PvnPresetHandlerListener* listener);

    /** All preset names: "-Init-" first, then the others without regard to case. */
    juce::StringArray getPresetNames() const;

    PresetLookup getPreset (const juce::String& name) const;

    /** Any thread but the audio thread: a preset file from anywhere, read as safely as the preset
        folder's own files and taken as getPreset takes them; not found when it is refused. */
    PresetLookup readPresetFile (const juce::File& file) const;

    /** Applies a preset as one replacement of the parameter state. Unknown names and files that
        hold no parameter tree do nothing and return false. */
    bool loadPreset (const juce::String& name);

    /** Why a preset saved to this file would not be listed under the name it gets now, by this
        store and by every later one (a file outside the preset folder, the built-in preset's
        name, ...); empty when nothing stands in the way. */
    juce::String getSaveProblem (const juce::File& file) const;

    /** Writes the current parameter state to a preset file; false when the file has a save
        problem, when the state holds what a preset file cannot (nothing is written then), or when
        the file can't be written. */
    bool savePreset (const juce::File& file);

    /** The name a preset file gets: its path below the preset folder, without extension. */
    static juce::String presetNameForFile (const juce::File& file);

private:
    static juce::String nameInPresetFolder (const juce::File& file, const juce::File& folder);
    PresetLookup makeLookup (juce::ValueTree state) const;

    juce::AudioProcessorValueTreeState& parameters;
    std::vector<PvnPresetHandlerListener*> listeners;
    PresetLibrary& library = PresetLibrary::getShared();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PvnPresetHandler)
};
