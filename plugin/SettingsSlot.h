#pragma once

/** The two settings slots of an instance, named as the editor shows them. */
enum class SettingsSlot
{
    a = 0,
    b = 1
};

inline SettingsSlot otherSlot (SettingsSlot slot) noexcept
{
    return slot == SettingsSlot::a ? SettingsSlot::b : SettingsSlot::a;
}

inline const char* slotName (SettingsSlot slot) noexcept { return slot == SettingsSlot::a ? "A" : "B"; }
