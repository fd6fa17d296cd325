#pragma once

#include "editor/HardwarePicker.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

// The library's standalone support: its plug-in holder runs the processor on the audio device.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <memory>

/** The standalone app's window: the plug-in's editor, with an Options button in the title bar for
    the audio settings. Unlike the library's standalone window it shows no banner about the muted
    audio input: the product only passes audio through, so the input stays muted, as the library
    starts it, until the user turns the mute off in the audio settings.

    It keeps the library's settings (audio device, plug-in state, window position), so that an
    existing setup carries over. Message thread. */
class KolvarStandaloneWindow : public juce::DocumentWindow
{
public:
    /** The settings must outlive the window. With a unit name, the unit is picked in the hardware
        selector as soon as the hub lists it as available. */
    KolvarStandaloneWindow (juce::PropertySet& settings, const juce::String& unitToPick);
    ~KolvarStandaloneWindow() override;

    /** Stores the plug-in's state in the settings. */
    void savePluginState();

    void closeButtonPressed() override;
    void resized() override;

private:
    void placeOnScreen();
    void showOptionsMenu();

    juce::PropertySet& settings;
    juce::StandalonePluginHolder holder;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::TextButton optionsButton { "Options" };
    std::unique_ptr<HardwarePicker> picker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvarStandaloneWindow)
};
