#include "plugin/PresetTracker.h"

#include "plugin/PvnPresetHandler.h"

PresetTracker::PresetTracker()
{
    for (auto& value : presetValues)
        value.store (noValue, std::memory_order_relaxed);
}

void PresetTracker::parameterChanged (int index, int value) noexcept
{
    if (index < 0 || index >= KolvarParameterTable::numParameters || !hasPreset.load (std::memory_order_acquire))
        return;

    const auto presetValue = presetValues[(size_t) index].load (std::memory_order_acquire);

    if (presetValue == noValue)
        return;

    // The mark follows the parameters from now on, whatever was restored.
    const auto bit = 1u << index;
    auto bits = modifiedBits.load (std::memory_order_relaxed);
    uint32_t updated = 0;

    do
        updated = (bits & ~(bit | restoredMark)) | (value != presetValue ? bit : 0u);
    while (!modifiedBits.compare_exchange_weak (bits, updated, std::memory_order_acq_rel));
}

std::string PresetTracker::getCurrentName() const
{
    const juce::ScopedLock lock (nameLock);
    return currentName;
}

void PresetTracker::setValues (const std::map<juce::String, int>& values)
{
    for (int index = 0; index < KolvarParameterTable::numParameters; ++index)
    {
        const auto found = values.find (juce::String (index));
        presetValues[(size_t) index].store (found != values.end() ? found->second : noValue, std::memory_order_release);
    }
}

void PresetTracker::presetApplied (const juce::String& name, const std::map<juce::String, int>& values)
{
    const juce::ScopedLock lock (nameLock);
    currentName = name.toStdString();
    setValues (values);
    modifiedBits.store (0, std::memory_order_release);
    hasPreset.store (!currentName.empty(), std::memory_order_release);
}

void PresetTracker::restore (bool modified, const std::string& name, const Lookup& lookup)
{
    const juce::ScopedLock lock (nameLock);
    modifiedBits.store (modified ? restoredMark : 0u, std::memory_order_release);
    currentName = name;
    const auto useInit = name.empty();

    // A modified preset keeps the values it was compared against until now.
    if (!modified || useInit)
    {
        std::map<juce::String, int> values;
        const auto found =
            lookup (useInit ? PvnPresetHandler::initPresetName : juce::String::fromUTF8 (name.c_str()), values);

        if (useInit && (!modified || found))
            currentName = PvnPresetHandler::initPresetName;

        if (found)
            setValues (values);
    }

    hasPreset.store (!currentName.empty(), std::memory_order_release);
}
