#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The one rule by which a value becomes the integer step that a parameter and the unit take:
    the nearest step within the parameter's range. The same step, wherever a value comes from (a
    host's normalised number, often written down with few digits; the real number of a state, a
    preset file or the hub) and wherever it is read (the parameter, the changes sent to the unit,
    the editor, the state, the recall sheet, the copied text).

    The parameter itself lands on the nearest step: the framework's switches, choices and stepped
    controls snap a host's value to the nearest legal value (0.117647 of Threshold's 0 … 255 is
    29.99998, step 30). Every reading goes through the parameter's own snapping and rounds its
    result into an integer, never cuts it.

    Any thread, the audio thread included: no allocation, no lock. */
class ParameterStep
{
public:
    /** The step the parameter holds. */
    static int of (const juce::RangedAudioParameter& parameter) noexcept;

    /** The step a normalised value lands on, as the parameter takes it. */
    static int ofNormalised (const juce::RangedAudioParameter& parameter, float normalised) noexcept;

    /** The step a real value lands on, clamped into the range; NaN lands on the default. */
    static int ofReal (const juce::RangedAudioParameter& parameter, double real) noexcept;

    /** The normalised value a host is given for a step (one outside the range is clamped). */
    static float toNormalised (const juce::RangedAudioParameter& parameter, int step) noexcept;

private:
    ParameterStep() = delete;
};
