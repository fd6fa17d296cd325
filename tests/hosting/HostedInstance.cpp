/*
 * Wraps one plug-in instance created through a TestHost: the constructor prepares it and the
 * destructor releases it. Every block runs through runBlock on audioThread, which shares the
 * member buffer and midi. process, automate, runUntil and waitUntilHostHears each reach the
 * plug-in that way. The state helpers go through saveState and restoreState, and HostStateFormat
 * locates the plug-in's own blob inside the host's state. Callers must check isLoaded first, since
 * the other methods dereference plugin.
 */
#include "HostedInstance.h"

#include "HostStateFormat.h"
#include "Vst3HostCalls.h"
#include "support/MessagePump.h"

namespace
{
constexpr int automationBlockSize = 64;
}

// The initialiser for plugin passes loadError, which the header declares before plugin, so
// loadError is already constructed when createInstance writes to it.
HostedInstance::HostedInstance (TestHost& host, PluginFormat formatToLoad)
    : format (formatToLoad),
      plugin (host.createInstance (format, sampleRate, maxBlockSize, loadError))
{
    // When creation fails, loadError holds the reason and nothing is prepared.
    if (plugin == nullptr)
        return;

    plugin->enableAllBuses();
    plugin->prepareToPlay (sampleRate, maxBlockSize);
}

HostedInstance::~HostedInstance()
{
    // Releases only an instance that the constructor prepared.
    if (plugin != nullptr)
        plugin->releaseResources();
}

juce::Array<juce::AudioProcessorParameter*> HostedInstance::getOwnParameters() const
{
    auto parameters = plugin->getParameters();
    // Positions in the result line up with KolvarParameterTable indices.
    parameters.removeFirstMatchingValue (plugin->getBypassParameter());
    return parameters;
}

juce::AudioBuffer<float> HostedInstance::process (const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());

    audioThread.run (
        [&]
        {
            // buffer has 2 channels and maxBlockSize samples, so the input must have at least 2
            // channels and at most 4096 samples.
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.copyFrom (channel, 0, input, channel, 0, input.getNumSamples());

            runBlock (input.getNumSamples());

            for (int channel = 0; channel < output.getNumChannels(); ++channel)
                output.copyFrom (channel, 0, buffer, channel, 0, input.getNumSamples());
        });

    return output;
}

void HostedInstance::runBlock (int numSamples)
{
    // Wraps buffer's own channel pointers at the requested length, so the plug-in processes in
    // place without allocating.
    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
    // Cleared each block so that MIDI the plug-in wrote last time is not fed back in.
    midi.clear();
    plugin->processBlock (block, midi);
}

void HostedInstance::automate (int index, float normalisedValue)
{
    auto* parameter = getOwnParameters()[index];

    audioThread.run (
        [this, parameter, normalisedValue]
        {
            parameter->setValue (normalisedValue);
            // Running a block straight after setValue lets the plug-in see the change inside a
            // process call.
            runBlock (automationBlockSize);
        });
}

bool HostedInstance::runUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return pumpMessagesUntil (
        [&]
        {
            // Each poll runs one 64-sample block, then tests the condition on the message thread.
            audioThread.run ([this] { runBlock (automationBlockSize); });
            return condition();
        },
        timeout);
}

bool HostedInstance::waitUntilHostHears (int index, float normalisedValue)
{
    auto* parameter = getOwnParameters()[index];
    const auto isHeard = [normalisedValue] (double value)
    {
        return std::abs (value - normalisedValue) < 1.0e-6;
    };

    // In LV2 the host's parameter itself moves, so polling its value is enough.
    if (format == PluginFormat::lv2)
        return runUntil ([&] { return isHeard (parameter->getValue()); });

    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
    // The VST3 ID is a decimal uint32 that may print as negative: "-5" gives -5, which casts to
    // 4294967291.
    const auto id = (juce::uint32) hosted->getParameterID().getLargeIntValue();
    // Kept across polls, because each flush reports only the changes from that call.
    std::optional<double> heard;

    return pumpMessagesUntil (
        [&]
        {
            audioThread.run (
                [&]
                {
                    const auto changes = Vst3HostCalls::flushParameters (*plugin);

                    if (const auto found = changes.find (id); found != changes.end())
                        heard = found->second;
                });

            return heard && isHeard (*heard);
        });
}

juce::MemoryBlock HostedInstance::saveState()
{
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    return state;
}

void HostedInstance::restoreState (const juce::MemoryBlock& hostState)
{
    plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
}

std::optional<PluginStateBlob> HostedInstance::savePluginState()
{
    return PluginStateBlob::read (HostStateFormat::extractBlob (format, saveState()));
}

void HostedInstance::restorePluginState (const PluginStateBlob& blob)
{
    // The new blob replaces the old one inside the current host state, which keeps the wrapper's
    // own fields.
    restoreState (HostStateFormat::replaceBlob (format, saveState(), blob.write()));
}
