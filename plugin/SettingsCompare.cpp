#include "plugin/SettingsCompare.h"

#include "plugin/SettingsSlotsField.h"

SettingsCompare::SettingsCompare (ParameterSet& parameterSet, PresetTracker& presetTracker,
                                  PresetTracker::Lookup presetLookup)
    : parameters (parameterSet),
      presets (presetTracker),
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

        if (slot != active.load())
            return other;
    }

    return getActiveSettings();
}

void SettingsCompare::select (SettingsSlot slot)
{
    if (slot == active.load())
        return;

    const auto current = getActiveSettings();
    Settings chosen;

    {
        const juce::ScopedLock held (lock);

        if (slot == active.load())
            return;

        chosen = std::exchange (other, current);
        active = slot;
    }

    parameters.apply (chosen.values);
    presets.restore (chosen.presetModified, chosen.presetName, lookup,
                     [this] (int index) { return parameters.read (index); });
}

void SettingsCompare::copyActiveToOther()
{
    const auto current = getActiveSettings();
    const juce::ScopedLock held (lock);
    other = current;
}

bool SettingsCompare::paste (const ParameterSet::Values& values) { return parameters.apply (values); }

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
    const auto otherValues = field ? parameters.readTree (field->otherTree) : std::nullopt;
    const auto restored = otherValues ? Settings { *otherValues, field->otherPresetName, field->otherPresetModified }
                                      : getActiveSettings();

    const juce::ScopedLock held (lock);
    active = otherValues ? field->active : SettingsSlot::a;
    other = restored;
}
