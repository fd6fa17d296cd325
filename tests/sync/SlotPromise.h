#pragma once

#include "plugin/KolvarControlAudioProcessor.h"
#include "support/UndoHost.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

/** What the randomized check promises of its instances' A/B slots, each instance in a host that
    keeps an undo history of it (UndoHost): no slot's settings are lost. What a switch leaves in
    the slots stays there until a copy, a paste, a preset, a turn in the editor, a restore or a
    host's change overwrites it; an undo or redo that takes the values across a switch to the other
    slot's lights that slot and leaves the settings they came from in the other, and any other
    undo or redo changes the lit slot's values only.

    Message thread. */
class SlotPromise
{
public:
    using Values = ParameterSet::Values;

    /** The next instance of the check: its host keeps an undo history of it from now on. */
    void add (KolvarControlAudioProcessor& instance);

    /** Before the instances go: the hosts' histories go first. */
    void clear() { instances.clear(); }

    /** The slots take in what the host changed, as they do when the parameter tree takes it in. */
    void letTheSlotsLook (int instance);

    Values getOtherSlotValues (int instance) const;

    /** What happened to the slots' settings: a switch from the values left to those taken; a copy
        of the active slot to the other; the active slot's settings overwritten (a paste, a preset,
        a turn in the editor); the values changed by the host, which may take them across to the
        other slot's (nothing is promised until the slots' settings are known again); a restore. */
    void switched (int instance, const Values& left, const Values& taken);
    void copied (int instance);
    void activeSlotOverwritten (int instance);
    void changedByTheHost (int instance);
    void restored (int instance);

    /** The host undoes or redoes the latest step from its own thread, and the slots look at it;
        returns what happened, for the check's list of events. */
    std::string undoOrRedo (int instance, bool undoing);

    /** What broke the promise for the instance, or an empty string. */
    std::string describeBreach (int instance) const;

private:
    struct Slots
    {
        KolvarControlAudioProcessor* instance = nullptr;
        std::unique_ptr<UndoHost> host;
        std::vector<Values> mustStay;                    // settings that must be in a slot
        std::vector<std::pair<Values, Values>> switches; // the values each switch left and took
        std::string breach;                              // what an undo or redo broke
    };

    void keep (Slots& slots, const Values& values);
    bool wasSwitched (const Slots& slots, const Values& from, const Values& to) const;

    std::vector<Slots> instances;
};
