/*
 * Gives the 22 tree parameters, found by the identifiers "0" to "21", as integer steps, read and
 * written as a whole, and passes their values to the hub link. The constructor hands the hub every
 * starting value; apply moves the changed parameters inside gesture and whole-change brackets,
 * during which parameterChanged only notes values, then calls sendAll. makeTree and readTree turn
 * step arrays into the stored tree of PARAM children and back.
 */
#include "plugin/ParameterSet.h"

#include "plugin/ParameterStep.h"
#include "plugin/RestoredParameterState.h"

#include <vector>

ParameterSet::ParameterSet (juce::AudioProcessorValueTreeState& parameters, HubConnection& hubConnection)
    : tree (parameters),
      hub (hubConnection)
{
    for (int i = 0; i < KolvarParameterTable::numParameters; ++i)
    {
        list[(size_t) i] = parameters.getParameter (juce::String (i));
        jassert (list[(size_t) i] != nullptr);
        hub.noteControl ((uint8_t) i, (uint16_t) read (i));
    }
}

int ParameterSet::read (int index) const noexcept { return ParameterStep::of (*list[(size_t) index]); }

ParameterSet::Values ParameterSet::read() const noexcept
{
    Values values {};

    for (int i = 0; i < KolvarParameterTable::numParameters; ++i)
        values[(size_t) i] = read (i);

    return values;
}

juce::ValueTree ParameterSet::makeTree (const Values& values) const
{
    juce::ValueTree state (KolvarParameterTable::stateType);

    for (int i = 0; i < KolvarParameterTable::numParameters; ++i)
        state.appendChild (juce::ValueTree ("PARAM", { { "id", juce::String (i) }, { "value", values[(size_t) i] } }),
                           nullptr);

    return state;
}

std::optional<ParameterSet::Values> ParameterSet::readTree (const juce::ValueTree& stored) const
{
    // The stored tree goes through makeRestoredParameterState first; an invalid result yields no
    // values at all.
    const auto sound = makeRestoredParameterState (stored, tree);

    if (!sound.isValid())
        return std::nullopt;

    Values values {};

    // Each value is found by its child's "id" property, not by its position, and ofReal turns it
    // into that parameter's step.
    for (int i = 0; i < KolvarParameterTable::numParameters; ++i)
        values[(size_t) i] =
            ParameterStep::ofReal (*list[(size_t) i], sound.getChildWithProperty ("id", juce::String (i))["value"]);

    return values;
}

bool ParameterSet::apply (const Values& values)
{
    std::vector<std::pair<juce::RangedAudioParameter*, float>> changes;

    for (int i = 0; i < KolvarParameterTable::numParameters; ++i)
    {
        auto* parameter = list[(size_t) i];
        const auto step = ParameterStep::ofReal (*parameter, values[(size_t) i]);

        // Only parameters whose step differs are moved; when none differ, no gesture begins,
        // nothing is sent and false is returned.
        if (step != read (i))
            changes.emplace_back (parameter, ParameterStep::toNormalised (*parameter, step));
    }

    if (changes.empty())
        return false;

    // A host records the gestures as one step: all begin before the first value moves.
    for (auto& change : changes)
        change.first->beginChangeGesture();

    // While the whole change is open, parameterChanged notes values instead of sending each one.
    beginWholeChange();

    for (auto& change : changes)
        change.first->setValueNotifyingHost (change.second);

    endWholeChange();

    for (auto& change : changes)
        change.first->endChangeGesture();

    // sendAll comes after every gesture has ended, once all new values have been noted.
    sendAll();
    return true;
}

void ParameterSet::parameterChanged (int index, int value) noexcept
{
    // While the whole set is replaced, the set of every value that follows carries the change.
    if (wholeChanges.load() > 0)
        hub.noteControl ((uint8_t) index, (uint16_t) value);
    else
        hub.sendControl ((uint8_t) index, (uint16_t) value);
}
