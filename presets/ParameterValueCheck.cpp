#include "presets/ParameterValueCheck.h"

#include <cmath>

juce::StringArray ParameterValueCheck::clampToRanges (juce::ValueTree& state,
                                                      const juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idKey ("id"), valueKey ("value");
    juce::StringArray changed;

    for (auto child : state)
    {
        const auto id = child[idKey].toString();
        const auto* parameter = parameters.getParameter (id);

        if (parameter == nullptr || !child.hasProperty (valueKey))
            continue;

        const auto value = (double) child[valueKey];
        const auto& range = parameter->getNormalisableRange();

        if (!std::isnan (value) && value >= range.start && value <= range.end)
            continue;

        const auto usable = std::isnan (value) ? parameter->convertFrom0to1 (parameter->getDefaultValue())
                                               : (float) juce::jlimit ((double) range.start, (double) range.end, value);
        child.setProperty (valueKey, usable, nullptr);
        changed.addIfNotAlreadyThere (id);
    }

    return changed;
}
