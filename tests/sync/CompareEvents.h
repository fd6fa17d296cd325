#pragma once

#include "sync/WorldParts.h"

/** The events of a randomized world at the compare strip and the host's undo: switches between
    the A/B slots, copies of the active slot to the other, pastes of settings copied from another
    instance, whole or spoiled, turns of a control in the editor, and the host's undo and redo of
    what it records as steps, alone or in runs of any order. Each is told to the slot promise of
    the world (SlotPromise). Message thread. */
class CompareEvents
{
public:
    explicit CompareEvents (WorldParts& parts);

    void switchSlots (int instance);
    void copyToTheOtherSlot (int instance);
    void pasteSettings (int instance);
    void undoOrRedo (int instance, bool undoing);
    /** Switches, copies, pastes, turns in the editor, undos and redos in a row, in any order. */
    void compareAndUndo (int instance, int count);

private:
    void turnByHand (int instance);

    WorldParts& world;
};
