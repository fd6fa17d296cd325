#include "plugin/RestoredParameterState.h"

#include "plugin/KolvarParameterTable.h"

#include <cmath>
#include <optional>

namespace
{
const juce::Identifier parameterType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

/** A number, or nothing for anything else and for NaN; an infinite value is kept, to be clamped. */
std::optional<float> numberOf (const juce::var& value)
{
    if (!(value.isDouble() || value.isInt() || value.isInt64() || value.isBool()))
        return std::nullopt;

    const auto number = (float) value;
    return std::isnan (number) ? std::nullopt : std::optional<float> (number);
}

juce::ValueTree makeParameterChild (const juce::String& id, float value)
{
    juce::ValueTree child (parameterType);
    child.setProperty (idProperty, id, nullptr);
    child.setProperty (valueProperty, value, nullptr);
    return child;
}
} // namespace

juce::ValueTree makeRestoredParameterState (const juce::ValueTree& restored,
                                            juce::AudioProcessorValueTreeState& parameters)
{
    // The constant, not parameters.state: another thread may be replacing that state right now.
    if (!restored.hasType (KolvarParameterTable::stateType))
        return {};

    juce::ValueTree state (restored.getType());
    state.copyPropertiesFrom (restored, nullptr);
    juce::StringArray taken;

    for (const auto& child : restored)
    {
        const auto id = child[idProperty].toString();
        auto* parameter = parameters.getParameter (id);
        const auto value = numberOf (child[valueProperty]);

        if (!child.hasType (parameterType) || parameter == nullptr || !value || taken.contains (id))
            continue;

        state.appendChild (makeParameterChild (id, parameter->getNormalisableRange().snapToLegalValue (*value)),
                           nullptr);
        taken.add (id);
    }

    for (auto* parameter : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && !taken.contains (ranged->paramID))
            state.appendChild (
                makeParameterChild (ranged->paramID, ranged->convertFrom0to1 (ranged->getDefaultValue())), nullptr);

    return state;
}
