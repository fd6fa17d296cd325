#pragma once

#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A processor holding a unit of a simulated hub, with a few presets in sub-folders, and the
    pictures of its editor: every window size, the top strip, the overlay with each status, the
    settings page and the preset menu. Runs on the message thread. */
class ScreenshotSession
{
public:
    explicit ScreenshotSession (juce::File outputFolder);
    ~ScreenshotSession();

    /** Links the processor to the hub and waits until it holds its unit; false on time-out. */
    bool connect();

    void shootWindowSizes();
    /** The top strip alone at 100 % and 200 %, slot B active. */
    void shootTopStrip();
    void shootStatuses();
    void shootSettings();
    void shootPresetMenu();

    /** Pictures that could not be taken or written. */
    int getNumFailed() const noexcept { return numFailed; }

private:
    static void writePresets();
    std::unique_ptr<juce::AudioProcessorEditor> openEditor (const juce::String& resolution);
    void write (juce::Component& component, const juce::String& name);
    void writeImage (const juce::Image& image, const juce::String& name);

    juce::File folder;
    HubSimulator hub;
    std::unique_ptr<KolvarControlAudioProcessor> processor;
    int numFailed = 0;
};
