#pragma once

#include "plugin/KolvarControlAudioProcessor.h"

/** The instance hosts load: the processor with its window. createPluginFilter makes one. */
class KolvarControlPlugin : public KolvarControlAudioProcessor
{
public:
    using KolvarControlAudioProcessor::KolvarControlAudioProcessor;

    bool hasEditor() const override;

    /** Message thread: the window, at the size chosen in the settings, showing the instance as it is. */
    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvarControlPlugin)
};
