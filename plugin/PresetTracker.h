#pragma once

#include "plugin/KolvarParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <map>
#include <string>

/** Which preset is current and whether the parameters have moved away from its values since it
    was loaded, saved or restored: the preset-modified mark.

    The parameter path is lock-free, so the host's audio thread may report changes; the name is
    guarded by a lock that only the message thread and the host's state threads take.
*/
class PresetTracker
{
public:
    PresetTracker();

    /** Any thread, the audio thread included: no lock, no allocation. A parameter took an
        integer value; marks or unmarks it when the current preset holds a value for it. */
    void parameterChanged (int index, int value) noexcept;

    /** Any thread. */
    bool isModified() const noexcept { return modifiedBits.load (std::memory_order_acquire) != 0; }

    /** Not the audio thread. The current preset's name; empty before any load, save or restore. */
    std::string getCurrentName() const;

    /** Message thread: a preset was applied, or the state was written as a preset. Either makes
        it current, unmodified, with these values (identifier → integer value). */
    void presetApplied (const juce::String& name, const std::map<juce::String, int>& values);

    /** The thread that restores the host's state, once the parameters hold the restored values:
        the stored mark and preset name ("-Init-" when empty). The mark then says whether the
        values differ from the named preset's; when that preset is unknown here, an unmodified
        session's values stand for it, and a modified session keeps its mark until a preset is
        loaded or saved. */
    using Lookup = std::function<bool (const juce::String& name, std::map<juce::String, int>& values)>;
    using CurrentValues = std::function<int (int index)>;
    void restore (bool modified, const std::string& name, const Lookup& lookup, const CurrentValues& current);

private:
    static constexpr int noValue = std::numeric_limits<int>::min();
    static constexpr uint32_t restoredMark = 1u << 31;

    void setValues (const std::map<juce::String, int>& values);
    void setValues (const CurrentValues& current);
    void clearValues();
    void compareWith (const CurrentValues& current);

    std::array<std::atomic<int>, KolvarParameterTable::numParameters> presetValues;
    std::atomic<uint32_t> modifiedBits { 0 }; // one bit per parameter, or the restored mark alone
    std::atomic<bool> hasPreset { false };

    juce::CriticalSection nameLock;
    std::string currentName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTracker)
};
