/*
 * Randomized events at one instance's A/B compare strip and host undo. Each event acts on the
 * instance's processor, tells the world's slot promise (world.slots) what happened, and notes a
 * line describing it. Every event that changes a slot calls letTheSlotsLook first, so the promise
 * sees the slots as they were before the change. compareAndUndo chains these events in random
 * order.
 */
#include "sync/CompareEvents.h"

#include "editor/SettingsText.h"
#include "plugin/ParameterStep.h"

CompareEvents::CompareEvents (WorldParts& parts)
    : world (parts)
{
}

void CompareEvents::switchSlots (int instance)
{
    world.slots.letTheSlotsLook (instance);
    auto& processor = *world.instances[(size_t) instance];
    auto& compare = processor.getSettingsCompare();
    // Both the parameter values being left and the other slot's values are read before select,
    // because once the slot is switched these reads would return the new slot's values.
    const auto left = processor.getParameterSet().read();
    const auto taken = world.slots.getOtherSlotValues (instance);
    const auto slot = otherSlot (compare.getActiveSlot());
    compare.select (slot);
    world.slots.switched (instance, left, taken);
    world.note (world.nameOf (instance) + " switches to slot " + slotName (slot));
}

void CompareEvents::copyToTheOtherSlot (int instance)
{
    world.slots.letTheSlotsLook (instance);
    auto& compare = world.instances[(size_t) instance]->getSettingsCompare();
    compare.copyActiveToOther();
    world.slots.copied (instance);
    world.note (world.nameOf (instance) + " copies slot " + slotName (compare.getActiveSlot()) + " to the other");
}

void CompareEvents::pasteSettings (int instance)
{
    // Settings copied from another instance, whole or spoiled as a paste may spoil them.
    auto& processor = *world.instances[(size_t) instance];
    auto& source = *world.instances[(size_t) world.anotherInstance (instance)];
    auto text = SettingsText::make (source.getParameterTree(), source.getParameterSet().read(), {});
    // The descriptions are indexed by the value of spoiled.
    const char* how[] = { "whole", "cut short", "with a value out of range", "of another product" };
    // spoiled runs from 0 to 5. Values 4 and 5 leave the text unchanged, so half of all pastes are
    // whole, and the note's index maps 4 and 5 back to "whole".
    const auto spoiled = world.random() % 6;

    if (spoiled == 1)
        text = text.substring (0, int (world.random() % (unsigned) text.length()));
    else if (spoiled == 2)
        text = text.replace ("]\r\n", "9]\r\n", false);
    else if (spoiled == 3)
        text = text.replace (JucePlugin_Name, "Another Plug-in");

    const auto reading = SettingsText::read (text, processor.getParameterTree());
    world.slots.letTheSlotsLook (instance);

    // Only a reading with no problem is pasted and overwrites the active slot. A refused paste
    // leaves both slots as they were and is still noted.
    if (reading.problem.isEmpty())
    {
        processor.getSettingsCompare().paste (reading.values);
        world.slots.activeSlotOverwritten (instance);
    }

    world.note (world.nameOf (instance) + " pastes settings " + how[spoiled < 4 ? spoiled : 0] +
                (reading.problem.isEmpty() ? "" : ", refused"));
}

void CompareEvents::undoOrRedo (int instance, bool undoing)
{
    world.note (world.nameOf (instance) + " " + world.slots.undoOrRedo (instance, undoing));
}

void CompareEvents::compareAndUndo (int instance, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // The nine outcomes are weighted as follows: switches 2 in 9, a copy 1, a paste 1, editor
        // turns 2, undos 2 and redos 1. For example, 7 gives an undo and 8 gives a redo.
        switch (world.random() % 9)
        {
            case 0:
            case 1:
                switchSlots (instance);
                break;
            case 2:
                copyToTheOtherSlot (instance);
                break;
            case 3:
                pasteSettings (instance);
                break;
            case 4:
            case 5:
                turnByHand (instance);
                break;
            case 6:
            case 7:
                undoOrRedo (instance, true);
                break;
            default:
                undoOrRedo (instance, false);
                break;
        }
    }
}

void CompareEvents::turnByHand (int instance)
{
    // As the editor turns a control: inside a gesture, which the host records as a step.
    auto& parameter =
        world.instances[(size_t) instance]->getParameterSet()[int (world.random() % HubProtocol::numControls)];
    // The step is drawn from 0 to the range's end inclusive, so an end of 2 gives step 0, 1 or 2.
    const auto step = int (world.random() % (unsigned) (parameter.getNormalisableRange().end + 1));
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (ParameterStep::toNormalised (parameter, step));
    parameter.endChangeGesture();
    world.slots.activeSlotOverwritten (instance);
    world.note (world.nameOf (instance) + " turns " + parameter.getName (64).toStdString() + " to " +
                std::to_string (step) + " in its editor");
}
