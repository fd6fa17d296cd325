#pragma once

#include "plugin/KolvarControlAudioProcessor.h"

#if JUCE_LINUX
#include "app/Vst3HostLink.h"
#endif

/** The instance hosts load: the processor with its window. createPluginFilter makes one.

    In a VST3 host on Linux it also looks for the way to the host's UI thread, so that the unit's
    moves reach the host as a person's edits (Vst3HostLink). */
class KolvarControlPlugin : public KolvarControlAudioProcessor, public juce::VST3ClientExtensions
{
public:
    using KolvarControlAudioProcessor::KolvarControlAudioProcessor;

    bool hasEditor() const override;

    /** Message thread: the window, at the size chosen in the settings, showing the instance as it is. */
    juce::AudioProcessorEditor* createEditor() override;

    /** The host's thread: what the VST3 wrapper hands over from the host. */
    void setIComponentHandler (Steinberg::FUnknown* handler) override;
    void setIHostApplication (Steinberg::FUnknown* context) override;

private:
#if JUCE_LINUX
    Vst3HostLink vst3HostLink { getHardwareGestures() };
#endif

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvarControlPlugin)
};
