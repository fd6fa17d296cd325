/*
 * Keeps the current preset's value for each parameter in atomics, with a bitmask of the parameters
 * that now differ from it. The audio thread can then update the modified mark without a lock.
 * presetApplied and restore replace the values under the name lock, then reset or recompute the
 * mask. After that, parameterChanged flips single bits. A parameter whose preset value is noValue
 * never gets a bit.
 */
#include "plugin/PresetTracker.h"

#include "presets/PvnPresetHandler.h"

PresetTracker::PresetTracker() { clearValues(); }

void PresetTracker::parameterChanged (int index, int value) noexcept
{
    // Nothing is marked before a preset is known: presetApplied and restore store hasPreset last,
    // after the values.
    if (index < 0 || index >= KolvarParameterTable::numParameters || !hasPreset.load (std::memory_order_acquire))
        return;

    const auto presetValue = presetValues[(size_t) index].load (std::memory_order_acquire);

    if (presetValue == noValue)
        return;

    // With 22 parameters only bits 0 … 21 are used, clear of restoredMark in bit 31.
    const auto bit = 1u << index;
    auto bits = modifiedBits.load (std::memory_order_relaxed);
    uint32_t updated = 0;

    // Retries until only this parameter's bit is set or cleared, keeping bits another thread
    // changed meanwhile. A return to the preset value clears the bit again.
    do
        updated = (bits & ~bit) | (value != presetValue ? bit : 0u);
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
        // An identifier missing from the map leaves noValue, so that parameter is never marked.
        presetValues[(size_t) index].store (found != values.end() ? found->second : noValue, std::memory_order_release);
    }
}

void PresetTracker::presetApplied (const juce::String& name, const std::map<juce::String, int>& values)
{
    const juce::ScopedLock lock (nameLock);
    currentName = name.toStdString();
    setValues (values);
    // Resets the mask, a restoredMark left by restore included.
    modifiedBits.store (0, std::memory_order_release);
    hasPreset.store (!currentName.empty(), std::memory_order_release);
}

void PresetTracker::setValues (const CurrentValues& current)
{
    for (int index = 0; index < KolvarParameterTable::numParameters; ++index)
        presetValues[(size_t) index].store (current (index), std::memory_order_release);
}

void PresetTracker::clearValues()
{
    for (auto& value : presetValues)
        value.store (noValue, std::memory_order_release);
}

void PresetTracker::compareWith (const CurrentValues& current)
{
    // A parameter that another thread changes meanwhile either updates its own bit after this
    // store, or shows here as changed and the values are compared again.
    std::array<int, KolvarParameterTable::numParameters> compared;
    const auto unchanged = [&]
    {
        for (int index = 0; index < KolvarParameterTable::numParameters; ++index)
            if (current (index) != compared[(size_t) index])
                return false;

        return true;
    };

    // Repeats until a second read of every value matches the values just compared.
    do
    {
        uint32_t bits = 0;

        for (int index = 0; index < KolvarParameterTable::numParameters; ++index)
        {
            compared[(size_t) index] = current (index);
            const auto presetValue = presetValues[(size_t) index].load (std::memory_order_acquire);

            if (presetValue != noValue && compared[(size_t) index] != presetValue)
                bits |= 1u << index;
        }

        modifiedBits.store (bits, std::memory_order_release);
    } while (!unchanged());
}

void PresetTracker::restore (bool modified, const std::string& name, const Lookup& lookup, const CurrentValues& current)
{
    const juce::ScopedLock lock (nameLock);
    // An empty name stands for the built-in preset, looked up as initPresetName.
    const auto useInit = name.empty();
    std::map<juce::String, int> values;
    const auto found =
        lookup (useInit ? PvnPresetHandler::initPresetName : juce::String::fromUTF8 (name.c_str()), values);

    // Example: an empty name, modified, with the built-in preset not found, keeps the name empty,
    // so hasPreset ends false.
    currentName = useInit && (found || !modified) ? PvnPresetHandler::initPresetName : name;

    if (found)
        setValues (values);
    else if (!modified)
        setValues (current); // they were the preset's when the session was saved
    else
        clearValues();

    if (found || !modified)
        compareWith (current);
    else
        modifiedBits.store (restoredMark, std::memory_order_release);

    hasPreset.store (!currentName.empty(), std::memory_order_release);
}
