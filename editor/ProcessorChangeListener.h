#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

/** What the processor tells its open editor. The processor calls these while it holds its
    editor lock, from any thread: each call only posts its work to the message thread,
    except setGainMeterLevel, which the gain meter guards with its own lock, and
    setPresetName, which the processor calls on the message thread. */
class ProcessorChangeListener
{
public:
    virtual ~ProcessorChangeListener() = default;

    /** A unit the hub lists: state 1 available, 0 claimed by another client, 0xFF removed. */
    virtual void updateHardwareUnit (const std::string& name, uint8_t state) = 0;

    /** The hub lost the unit, or another client took it over (reclaimed). */
    virtual void hardwareConnectionLost (const std::string& name, bool reclaimed) = 0;

    /** The hub's answer to a claim. */
    virtual void hardwareTargetResult (const std::string& name, bool success) = 0;

    /** 0 the hub is not available, 1 the hub has acknowledged the registration. */
    virtual void setConnectionStatus (int status) = 0;

    /** Empties the hardware list; a non-empty name is added back and selected. */
    virtual void resetHardwareList (const std::string& selectedName) = 0;

    /** The preset name to show, with "*" appended while it is modified. */
    virtual void setPresetName (const juce::String& name) = 0;

    /** A new gain meter reading from the unit. */
    virtual void setGainMeterLevel (uint16_t level) = 0;
};
