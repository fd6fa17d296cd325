/*
 * Rounds each preset value of a known parameter to that parameter's step, writing back only values
 * that differ.
 */
#include "presets/ParameterValueCheck.h"

#include "plugin/ParameterStep.h"

void ParameterValueCheck::makeSteps (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idKey ("id"), valueKey ("value");

    for (auto child : state)
    {
        const auto* parameter = parameters.getParameter (child[idKey].toString());

        // Children naming no parameter, or holding no value, are left untouched.
        if (parameter == nullptr || !child.hasProperty (valueKey))
            continue;

        // NaN differs from every step.
        const auto value = (double) child[valueKey];
        const auto step = ParameterStep::ofReal (*parameter, value);

        // Rewriting only on a difference leaves a value such as "200.0" as it was read.
        if (value != (double) step)
            child.setProperty (valueKey, (float) step, nullptr);
    }
}
