#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** Notifications of the preset store, in the order listeners were added. */
class PvnPresetHandlerListener
{
public:
    virtual ~PvnPresetHandlerListener() = default;

    /** A preset has been applied; values maps parameter identifiers to integers. */
    virtual void presetLoaded (const juce::String& name, const std::map<juce::String, int>& values) = 0;

    /** The parameter state is about to be replaced by a preset. */
    virtual void presetLoadStarting() = 0;

    /** The parameter state has just been replaced by a preset. */
    virtual void presetStateReplaced() = 0;

    /** The current state has been written as the named preset. */
    virtual void presetSaved (const juce::String& name) = 0;
};
