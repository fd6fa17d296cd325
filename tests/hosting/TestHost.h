#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>

/** The plug-in formats the test host loads, each from the bundle built beside the tests. */
enum class PluginFormat
{
    vst3,
    lv2
};

/** "VST3" or "LV2", as hosts name the formats. */
const char* getFormatName (PluginFormat format);

/** Lets GoogleTest name a format in test names and messages. */
void PrintTo (PluginFormat format, std::ostream* os);

/** A host built on JUCE's plug-in hosting, as a DAW is: its scanner finds the plug-in in the built
    bundles and it creates instances from what the scanner found. Message thread. */
class TestHost
{
public:
    TestHost();

    /** What the host's scanner finds in the bundle of the format: the scanner of a VST3 host
        creates an instance to ask it, as hosts do. Null when it finds nothing. */
    std::unique_ptr<juce::PluginDescription> scan (PluginFormat format);

    /** A new instance of the plug-in from a fresh scan; null, with the host's message, when it
        cannot be created. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (PluginFormat format, double sampleRate, int blockSize,
                                                               juce::String& error);

private:
    juce::AudioPluginFormat& getFormat (PluginFormat format);

    juce::AudioPluginFormatManager manager;
    bool lv2PathRead = false;

    JUCE_DECLARE_NON_COPYABLE (TestHost)
};
