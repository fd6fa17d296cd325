/*
 * Keeps, for each added instance, the parameter values that must stay in one of its A/B slots, and
 * checks the processor against them. The event methods reset or trim each instance's mustStay
 * list. undoOrRedo steps the instance's UndoHost once, predicts which slot ends lit and what the
 * other slot holds, and records the first mismatch. describeBreach reports, in order, an active
 * slot that differs from the parameters, a recorded breach, then any kept values found in neither
 * slot. Instance indices are positions in the order add was called and are not range-checked.
 */
#include "sync/SlotPromise.h"

#include "plugin/ParameterStep.h"
#include "support/MessagePump.h"

#include <algorithm>

void SlotPromise::add (KolvarControlAudioProcessor& instance)
{
    instances.push_back ({ &instance, std::make_unique<UndoHost> (instance), {}, {}, {} });
}

void SlotPromise::letTheSlotsLook (int instance)
{
    // Copying the tree's state and then running posted messages is what makes the slots take in
    // the host's changes.
    instances[(size_t) instance].instance->getParameterTree().copyState();
    pumpPendingMessages();
}

SlotPromise::Values SlotPromise::getOtherSlotValues (int instance) const
{
    const auto& slots = instances[(size_t) instance].instance->getSettingsCompare();
    return slots.getSettings (otherSlot (slots.getActiveSlot())).values;
}

void SlotPromise::keep (Slots& slots, const Values& values)
{
    // Each set of values is listed once, however often it is kept.
    if (std::find (slots.mustStay.begin(), slots.mustStay.end(), values) == slots.mustStay.end())
        slots.mustStay.push_back (values);
}

void SlotPromise::switched (int instance, const Values& left, const Values& taken)
{
    auto& slots = instances[(size_t) instance];

    // A switch between equal values is not recorded, so wasSwitched never counts it, but the
    // values are still kept.
    if (left != taken)
        slots.switches.emplace_back (left, taken);

    keep (slots, left);
    keep (slots, taken);
}

void SlotPromise::copied (int instance)
{
    // After a copy both slots hold the current parameters, so every earlier promise is replaced by
    // that one set.
    instances[(size_t) instance].mustStay = { instances[(size_t) instance].instance->getParameterSet().read() };
}

void SlotPromise::activeSlotOverwritten (int instance)
{
    const auto other = getOtherSlotValues (instance);
    auto& kept = instances[(size_t) instance].mustStay;
    // Only entries equal to the other slot's values survive; for example mustStay {X, Y} with Y in
    // the other slot becomes {Y}.
    kept.erase (std::remove_if (kept.begin(), kept.end(), [&] (const Values& each) { return each != other; }),
                kept.end());
}

void SlotPromise::changedByTheHost (int instance) { instances[(size_t) instance].mustStay.clear(); }

void SlotPromise::restored (int instance)
{
    // The restored parameters and the other slot's values both must stay.
    instances[(size_t) instance].mustStay = { instances[(size_t) instance].instance->getParameterSet().read(),
                                              getOtherSlotValues (instance) };
}

bool SlotPromise::wasSwitched (const Slots& slots, const Values& from, const Values& to) const
{
    const auto& made = slots.switches;
    // Either direction counts, since the slots can be switched back and forth.
    return std::find (made.begin(), made.end(), std::pair { from, to }) != made.end() ||
           std::find (made.begin(), made.end(), std::pair { to, from }) != made.end();
}

std::string SlotPromise::undoOrRedo (int instance, bool undoing)
{
    // Once the slots have taken in what happened before.
    letTheSlotsLook (instance);
    auto& slots = instances[(size_t) instance];
    auto& compare = slots.instance->getSettingsCompare();
    const auto& parameters = slots.instance->getParameterSet();
    const auto what = std::string (undoing ? "undo" : "redo");
    const auto left = parameters.read();
    const auto other = getOtherSlotValues (instance);
    const auto lit = compare.getActiveSlot();

    // Whether the values come to the other slot's on the way, as the host sets them one by one.
    auto values = left;
    auto reachesOther = false;

    // reachesOther turns true if any intermediate state matches the other slot, even when later
    // values move away again.
    for (const auto& [index, normalised] : slots.host->getNextValues (undoing))
    {
        values[(size_t) index] = ParameterStep::ofNormalised (parameters[index], normalised);
        reachesOther = reachesOther || values == other;
    }

    // With nothing to undo or redo, no breach is checked and mustStay is left as it was.
    if (!(undoing ? slots.host->undo() : slots.host->redo()))
        return "has nothing to " + what;

    letTheSlotsLook (instance);
    // Across needs all three: the path reaches the other slot's values, they differ from those
    // left, and a switch between the two was recorded.
    const auto across = reachesOther && left != other && wasSwitched (slots, left, other);
    const auto expectedLit = across ? otherSlot (lit) : lit;

    // Only the first breach is stored.
    if (slots.breach.empty() &&
        (compare.getActiveSlot() != expectedLit || getOtherSlotValues (instance) != (across ? left : other)))
        slots.breach = "lit " + std::string (slotName (compare.getActiveSlot())) + " after its host's " + what +
                       ", where " + slotName (expectedLit) +
                       (across ? " holds the values now, and the other what they left"
                               : " holds the values, and the other slot what it held");

    // Across a switch both slots' settings stay; any other step edited the lit slot.
    if (!across)
        activeSlotOverwritten (instance);

    return "has its host " + what + " a step" + (across ? ", across a switch" : "");
}

std::string SlotPromise::describeBreach (int instance) const
{
    const auto& slots = instances[(size_t) instance];
    const auto& compare = slots.instance->getSettingsCompare();

    // This check comes first, so a mismatch here hides any recorded breach.
    if (compare.getSettings (compare.getActiveSlot()).values != slots.instance->getParameterSet().read())
        return "has other values in its active slot than in its parameters";

    if (!slots.breach.empty())
        return slots.breach;

    for (const auto& kept : slots.mustStay)
        if (kept != compare.getSettings (SettingsSlot::a).values &&
            kept != compare.getSettings (SettingsSlot::b).values)
            return "lost settings that were in a slot";

    return {};
}
