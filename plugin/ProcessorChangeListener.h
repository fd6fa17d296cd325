#pragma once

#include "plugin/HardwareView.h"
#include "plugin/SettingsSlot.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

/** What the processor tells its open editor. The processor calls these while it holds its
    editor lock, from any thread: each call only posts its work to the message thread,
    except setGainMeterLevel, which the gain meter guards with its own lock, and
    setPresetName and showActiveSlot, which the processor calls on the message thread. */
class ProcessorChangeListener
{
public:
    virtual ~ProcessorChangeListener() = default;

    /** What to show of the hub and its units: the newest view wins, whatever the order. */
    virtual void showHardware (const HardwareView& view) = 0;

    /** The preset name to show, with "*" appended while it is modified. */
    virtual void setPresetName (const juce::String& name) = 0;

    /** The settings slot to light as the active one. */
    virtual void showActiveSlot (SettingsSlot slot) = 0;

    /** A new gain meter reading from the unit. */
    virtual void setGainMeterLevel (uint16_t level) = 0;
};
