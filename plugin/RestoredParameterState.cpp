#include "plugin/RestoredParameterState.h"

#include "plugin/KolvarParameterTable.h"
#include "plugin/ParameterStep.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace
{
const juce::Identifier parameterType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

/** The number a text is in full ("200.0", " -5"), read the same in every locale; nothing for
    any other text ("fast", "1x"). */
std::optional<double> numberInText (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    double number = 0.0;
    const auto [end, error] = std::from_chars (trimmed.data(), trimmed.data() + trimmed.size(), number);

    if (error != std::errc() || end != trimmed.data() + trimmed.size())
        return std::nullopt;

    return number;
}

/** A number, or nothing for anything else and for NaN; an infinite value is kept, to be clamped.
    A loaded preset leaves its values as the texts of its file in the state (a parameter that
    takes the same number leaves the text alone), and a host saves them so. */
std::optional<float> numberOf (const juce::var& value)
{
    const auto number = value.isString() ? numberInText (value.toString())
                        : value.isDouble() || value.isInt() || value.isInt64() || value.isBool()
                            ? std::optional<double> ((double) value)
                            : std::nullopt;

    if (!number || std::isnan (*number))
        return std::nullopt;

    return (float) *number;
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

        state.appendChild (makeParameterChild (id, (float) ParameterStep::ofReal (*parameter, *value)), nullptr);
        taken.add (id);
    }

    for (auto* parameter : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && !taken.contains (ranged->paramID))
            state.appendChild (
                makeParameterChild (ranged->paramID, ranged->convertFrom0to1 (ranged->getDefaultValue())), nullptr);

    return state;
}
