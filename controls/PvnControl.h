#pragma once

#include <juce_core/juce_core.h>

/** A control that carries an integer value and can describe it as text. */
class PvnControl
{
public:
    virtual ~PvnControl() = default;

    /** The control's current integer value. */
    virtual int getControlValue() const = 0;

    /** The value as the user reads it, e.g. "16 Hz"; empty when the control shows no text. */
    virtual juce::String getValueText() const { return {}; }
};
