#pragma once

#include "TestHost.h"

/** Where each format's host keeps the plug-in's own state blob (PluginStateBlob) in the state it
    saves for an instance. A VST3 host keeps the component's state, to which JUCE's wrapper appends
    data of its own (the host's bypass); an LV2 host keeps the state property "StateString", the blob
    as text. */
namespace HostStateFormat
{
/** The plug-in's blob inside a state the host saved; empty when there is none. */
juce::MemoryBlock extractBlob (PluginFormat format, const juce::MemoryBlock& hostState);

/** The host's state with the plug-in's blob replaced, all else as the host saved it. */
juce::MemoryBlock replaceBlob (PluginFormat format, const juce::MemoryBlock& hostState, const juce::MemoryBlock& blob);
} // namespace HostStateFormat
