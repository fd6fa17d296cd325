/*
 * Keeps the inactive slot's settings beside the live parameters and swaps them on select,
 * recording each switch's pair of values so that follow can later tell a host's undo or redo of a
 * switch from any other change. The lock guards other, taken and switches, while reading the live
 * settings, applying values and restoring a preset all happen outside it. So each method reads the
 * active settings first, then updates the guarded fields under the lock, and only then touches the
 * parameters. taken is the snapshot that follow compares the parameters against. Every path that
 * moves values without moving a slot (valuesReplaced, restoreState) refreshes taken and takes the
 * watch's reached report.
 */
#include "plugin/SettingsCompare.h"

#include "plugin/SettingsSlotsField.h"

#include <algorithm>
#include <optional>

SettingsCompare::SettingsCompare (ParameterSet& parameterSet, PresetTracker& presetTracker,
                                  ParameterChangeWatch& changes, PresetTracker::Lookup presetLookup)
    : parameters (parameterSet),
      presets (presetTracker),
      watch (changes),
      lookup (std::move (presetLookup))
{
}

SettingsCompare::Settings SettingsCompare::getActiveSettings() const
{
    return { parameters.read(), presets.getCurrentName(), presets.isModified() };
}

SettingsCompare::Settings SettingsCompare::getSettings (SettingsSlot slot) const
{
    {
        const juce::ScopedLock held (lock);

        // Any slot but the active one is the stored one; the active slot is read live, after the
        // lock is released.
        if (slot != active.load())
            return other;
    }

    return getActiveSettings();
}

void SettingsCompare::select (SettingsSlot slot)
{
    // What a host brought back meanwhile decides which slot is active.
    follow();

    if (slot == active.load())
        return;

    const auto current = getActiveSettings();
    Settings chosen;

    {
        const juce::ScopedLock held (lock);

        // Checked again under the lock, since the active slot may have changed since the first
        // check.
        if (slot == active.load())
            return;

        chosen = other;
        setOther (current);
        active = slot;
        // taken already holds the values about to be applied, so the follow after the watch
        // reports them sees them as the active slot's, not as a foreign change.
        taken = chosen;

        if (current.values != chosen.values)
        {
            // Only the newest 64 switches are kept; once a pair is dropped, wasSwitched no longer
            // matches it and an undo to those values no longer swaps the slots.
            if (switches.size() == maxSwitchesKept)
                switches.erase (switches.begin());

            switches.emplace_back (current.values, chosen.values);
        }
    }

    // Applied outside the lock because the parameters' listeners run meanwhile and take locks of
    // their own.
    parameters.apply (chosen.values);
    restorePreset (chosen);
}

void SettingsCompare::restorePreset (const Settings& chosen)
{
    presets.restore (chosen.presetModified, chosen.presetName, lookup,
                     [this] (int index) { return parameters.read (index); });
}

void SettingsCompare::copyActiveToOther()
{
    follow();
    const auto current = getActiveSettings();
    const juce::ScopedLock held (lock);
    setOther (current);
}

bool SettingsCompare::paste (const ParameterSet::Values& values)
{
    follow();
    return parameters.apply (values);
}

void SettingsCompare::valuesTaken()
{
    if (watch.rearm())
        follow();
}

void SettingsCompare::valuesReplaced()
{
    const auto current = getActiveSettings();
    const juce::ScopedLock held (lock);
    taken = current;
    watch.takeOtherSlotReached(); // on the way to the replacement, which moves no slot
}

void SettingsCompare::follow()
{
    const auto current = getActiveSettings();
    // Taken outside the lock, before the guarded fields are compared.
    const auto reachedOther = watch.takeOtherSlotReached();
    std::optional<Settings> chosen;

    {
        const juce::ScopedLock held (lock);

        // A host took the values over to the other slot's (an undo or redo of a switch), maybe on
        // from there since, or back again: the other slot becomes the active one and keeps the
        // settings the values left.
        if (reachedOther && wasSwitched (taken.values, other.values))
            chosen = swapSlots();

        // For example, taken is {1,2}, other is {3,4}, and a switch once went from {1,2} to {3,4};
        // when the values come back as {3,4} with no hand-made change among them, the slots swap
        // and the lit slot follows the values.
        if (current.values != taken.values && current.values == other.values && !changedByHand (current.values) &&
            wasSwitched (taken.values, other.values))
            chosen = swapSlots();

        // Whatever else changed them, the values are the active slot's.
        if (chosen)
            taken.values = current.values;
        else
            taken = current;
    }

    // Only the preset name and mark still move here; the values already are the parameters'.
    if (chosen)
        restorePreset (*chosen);
}

SettingsCompare::Settings SettingsCompare::swapSlots()
{
    // Runs under the lock: the stored settings become the active slot's and the settings last seen
    // as active move to the other slot, so neither is lost.
    auto chosen = other;
    setOther (taken);
    active = otherSlot (active.load());
    taken = chosen;
    return chosen;
}

void SettingsCompare::setOther (const Settings& settings)
{
    other = settings;
    // The watch is given the other slot's values so it can report when the parameters reach them.
    watch.setOtherSlot (settings.values);
}

bool SettingsCompare::changedByHand (const Values& values) const
{
    const auto byHand = watch.getChangedByHand();

    // Bit i of the watch's mask marks parameter i as changed inside a gesture; only a value that
    // differs from taken and has its bit set counts.
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] != taken.values[i] && (byHand & (1u << i)) != 0)
            return true;

    return false;
}

bool SettingsCompare::wasSwitched (const Values& from, const Values& to) const
{
    // Direction is ignored, so both an undo (to back to from) and a redo (from to to) of a
    // recorded switch match.
    return std::any_of (switches.begin(), switches.end(),
                        [&] (const auto& made) {
                            return (made.first == from && made.second == to) ||
                                   (made.first == to && made.second == from);
                        });
}

bool SettingsCompare::paste (const Settings& settings)
{
    const auto changed = parameters.apply (settings.values);
    presets.restore (settings.presetModified, settings.presetName, lookup,
                     [this] (int index) { return parameters.read (index); });
    return changed;
}

void SettingsCompare::writeState (juce::OutputStream& stream) const
{
    SettingsSlotsField::Content content;
    Settings stored;

    {
        // Only the active slot and the stored settings are copied under the lock; building the
        // tree and writing the stream happen outside it.
        const juce::ScopedLock held (lock);
        content.active = active.load();
        stored = other;
    }

    content.otherTree = parameters.makeTree (stored.values);
    content.otherPresetName = stored.presetName;
    content.otherPresetModified = stored.presetModified;
    SettingsSlotsField::write (stream, content);
}

void SettingsCompare::restoreState (StateBlobReader& reader)
{
    const auto field = SettingsSlotsField::read (reader);
    // A missing or damaged field, or a tree readTree refuses, leaves otherValues empty; then A
    // becomes active and the other slot holds a copy of the active settings.
    const auto otherValues = field ? parameters.readTree (field->otherTree) : std::nullopt;
    const auto current = getActiveSettings();
    const auto restored =
        otherValues ? Settings { *otherValues, field->otherPresetName, field->otherPresetModified } : current;

    const juce::ScopedLock held (lock);
    active = otherValues ? field->active : SettingsSlot::a;
    setOther (restored);
    // taken is the restored active settings, so the next follow does not mistake the restore for a
    // host's change.
    taken = current;
    watch.takeOtherSlotReached(); // on the way to the restored values, which move no slot
}
