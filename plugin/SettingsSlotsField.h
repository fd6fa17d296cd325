#pragma once

#include "plugin/SettingsSlot.h"
#include "plugin/StateBlobReader.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <string>

/** The settings slots in the host state blob, after the four fields every release reads (the
    parameter tree, the unit, the modified mark, the preset): a tag naming the field, which slot
    is active, and the slot that is not active, written as the parameter tree, its preset's name
    and its modified mark are. The parameter tree of the first field holds the active slot's values,
    so a release that knows no slots restores what was heard, and never looks past the fourth field. */
class SettingsSlotsField
{
public:
    struct Content
    {
        SettingsSlot active = SettingsSlot::a;
        juce::ValueTree otherTree; // the other slot's values as a parameter tree
        std::string otherPresetName;
        bool otherPresetModified = false;
    };

    static void write (juce::OutputStream& stream, const Content& content);

    /** Reads the field where the four before it end; nothing when the blob ends there (a state
        from before the slots) or the field is not whole and sound: then the reader is at the end. */
    static std::optional<Content> read (StateBlobReader& reader);

    /** Starts the field; a blob whose bytes after the fourth field start otherwise holds no slots. */
    static constexpr const char* tag = "KolvarSettingsSlots/1";

private:
    SettingsSlotsField() = delete;
};
