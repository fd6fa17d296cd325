#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace Steinberg
{
namespace Vst
{
class IAudioProcessor;
} // namespace Vst
} // namespace Steinberg

/** Calls a VST3 host makes on the plug-in itself, for what JUCE's host does not pass on. */
namespace Vst3HostCalls
{
/** What the host hears from the plug-in's processor about parameters. A change the plug-in makes
    away from the message thread (a move on the hardware) reaches a VST3 host as an output
    parameter change of the next process call, which the host hands on to the plug-in's edit
    controller; JUCE's host keeps these from its own parameters. This asks for them with a process
    call of no audio, as hosts do to flush parameters. Audio thread, between the host's own blocks:
    the changes one call reports are not reported again. Returns the last value of every parameter
    reported changed, by VST3 parameter id. */
std::map<juce::uint32, double> flushParameters (juce::AudioPluginInstance& instance);

/** As above, for a host that holds the plug-in's processor itself. */
std::map<juce::uint32, double> flushParameters (Steinberg::Vst::IAudioProcessor& processor);

/** The names of the programs in every program list the plug-in offers, as hosts list them.
    Message thread. */
juce::StringArray getProgramNames (juce::AudioPluginInstance& instance);
} // namespace Vst3HostCalls
