#pragma once

#include "plugin/ParameterChangeWatch.h"
#include "plugin/ParameterSet.h"
#include "plugin/PresetTracker.h"
#include "plugin/SettingsSlot.h"
#include "plugin/StateBlobReader.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

/** The instance's two settings slots, A and B, for comparing two settings by ear, and the pasting
    of settings into the active one.

    The active slot is the instance's parameters: a preset load, an automation move or a restore
    changes it, and the preset mark compares it with the preset it came from. The other slot is
    held here, with the preset it came from and its mark. Switching makes the other slot's values
    the parameters' as one step a host can undo, sent to the unit in one write (nothing when they
    are the same), and keeps the settings until then in the slot that is no longer active.

    The slots follow the values a host brings back. A host records a switch as one step and its
    undo and redo set the values back; so when the parameters come to hold the other slot's values
    as a whole, and a switch once went between those values and the ones they left, the other slot
    becomes the active one and keeps the settings left behind: no slot's settings are lost, and
    the lit slot is the one the values belong to. Changes a hand made (inside a gesture: the
    editor, a switch, a paste) are edits of the active slot and never move the slots, nor does a
    preset load or a restore; other changes that leave the values anywhere else (automation, an
    undo of an edit) are the active slot's new values. The slots look at the values on the message
    thread whenever the parameter tree has taken changes in (ParameterChangeWatch), once a host's
    burst of changes has ended, and before every switch, copy and paste.

    Switches, copies, pastes and that look come from the message thread, states are saved and
    restored on the host's threads: the other slot is guarded by a lock, which is never held while
    the parameters are changed (their listeners run meanwhile and take locks of their own). */
class SettingsCompare
{
public:
    struct Settings
    {
        ParameterSet::Values values {};
        std::string presetName;
        bool presetModified = false;

        bool operator== (const Settings& that) const
        {
            return values == that.values && presetName == that.presetName && presetModified == that.presetModified;
        }
    };

    SettingsCompare (ParameterSet& parameterSet, PresetTracker& presetTracker, ParameterChangeWatch& changes,
                     PresetTracker::Lookup presetLookup);

    /** Any thread, the audio thread included. */
    SettingsSlot getActiveSlot() const noexcept { return active.load(); }

    /** Message thread: makes a slot the active one (see above); the active slot does nothing. */
    void select (SettingsSlot slot);

    /** Message thread: the other slot takes the active slot's values, preset and mark. */
    void copyActiveToOther();

    /** Message thread: the values become the active slot's as a switch makes them; false, with
        nothing sent, when they are its values already. */
    bool paste (const ParameterSet::Values& values);

    /** Message thread, posted by the watch once the parameter tree has taken changes in: the
        slots follow the values (see above). */
    void valuesTaken();

    /** Message thread: the values just replaced (a preset load) are the active slot's. */
    void valuesReplaced();

    /** Message thread: as above, and the preset the settings came from becomes the active slot's,
        as a restored session's does: marked as modified when the values differ from that preset
        in this computer's list, or, when the list has no such preset, as the settings were. */
    bool paste (const Settings& settings);

    /** Any thread but the audio thread: what a slot holds. */
    Settings getSettings (SettingsSlot slot) const;

    /** The host's state threads: the slots' field of the state blob (SettingsSlotsField). */
    void writeState (juce::OutputStream& stream) const;

    /** The host's state threads, once the parameters and the preset of the first four fields are
        restored: the slots the reader's field holds, or, in a state from before the slots, A active
        and B equal to it. */
    void restoreState (StateBlobReader& reader);

private:
    using Values = ParameterSet::Values;

    Settings getActiveSettings() const;
    void follow();
    bool changedByHand (const Values& values) const;
    bool wasSwitched (const Values& from, const Values& to) const;
    void restorePreset (const Settings& chosen);
    Settings swapSlots();
    void setOther (const Settings& settings);

    static constexpr size_t maxSwitchesKept = 64;

    ParameterSet& parameters;
    PresetTracker& presets;
    ParameterChangeWatch& watch;
    const PresetTracker::Lookup lookup;

    juce::CriticalSection lock;
    std::atomic<SettingsSlot> active { SettingsSlot::a }; // changed under lock
    Settings other;                                       // guarded by lock
    Settings taken;                                       // guarded by lock: the active slot's, as last looked at
    std::vector<std::pair<Values, Values>> switches;      // guarded by lock: the values each switch left and took

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsCompare)
};
