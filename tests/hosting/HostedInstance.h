#pragma once

#include "AudioThread.h"
#include "PluginStateBlob.h"
#include "TestHost.h"

#include <chrono>
#include <functional>
#include <optional>

/** One instance of the plug-in as a host runs it: created from what the host's scanner found in
    the bundle of a format, prepared for stereo at 48 kHz, its blocks processed on an audio thread
    of the host's. Everything else, state included, on the message thread, where the tests run. */
class HostedInstance
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int maxBlockSize = 4096;

    HostedInstance (TestHost& host, PluginFormat format);
    ~HostedInstance();

    bool isLoaded() const noexcept { return plugin != nullptr; }
    const juce::String& getLoadError() const noexcept { return loadError; }
    PluginFormat getFormat() const noexcept { return format; }
    juce::AudioPluginInstance& get() noexcept { return *plugin; }

    /** The plug-in's parameters in the host's order, without the bypass parameter that the wrapper of
        either format adds for the host. */
    juce::Array<juce::AudioProcessorParameter*> getOwnParameters() const;

    /** Runs one block of the input's size on the audio thread and returns what the plug-in put out. */
    juce::AudioBuffer<float> process (const juce::AudioBuffer<float>& input);

    /** Sets a parameter on the audio thread, as a host plays automation, and runs a block there. */
    void automate (int index, float normalisedValue);

    /** Keeps the host going, blocks on the audio thread and messages on this one, until the
        condition holds; false when it still does not after the time-out. */
    bool runUntil (const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds (10));

    /** Keeps the host going until the host has heard from the plug-in that a parameter changed to
        this value, as the format tells a host: an LV2 host from the plug-in's messages, which move
        the host's parameter; a VST3 host from the output parameter changes of a process call
        (Vst3HostCalls::flushParameters). False when it has not after ten seconds. */
    bool waitUntilHostHears (int index, float normalisedValue);

    juce::MemoryBlock saveState();
    void restoreState (const juce::MemoryBlock& hostState);

    /** The plug-in's own blob in the state the host saves now; empty when it cannot be read. */
    std::optional<PluginStateBlob> savePluginState();

    /** Hands the plug-in this blob as its host would: in the host's state of this instance. */
    void restorePluginState (const PluginStateBlob& blob);

private:
    void runBlock (int numSamples);

    const PluginFormat format;
    juce::String loadError;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioBuffer<float> buffer { 2, maxBlockSize }; // the audio thread's
    juce::MidiBuffer midi;
    AudioThread audioThread;

    JUCE_DECLARE_NON_COPYABLE (HostedInstance)
};
