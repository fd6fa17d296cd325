/*
 * Writes and reads the slots field in a fixed order: the tag and its zero byte, one byte for the
 * active slot, the other slot's tree, the preset name and its zero byte, and one byte for the
 * mark. read checks each piece in that order and gives nothing once one is missing or out of
 * range.
 */
#include "plugin/SettingsSlotsField.h"

void SettingsSlotsField::write (juce::OutputStream& stream, const Content& content)
{
    stream.write (tag, std::char_traits<char>::length (tag) + 1);
    stream.writeByte ((char) content.active);
    content.otherTree.writeToStream (stream);
    stream.write (content.otherPresetName.c_str(), content.otherPresetName.size() + 1);
    stream.writeByte (content.otherPresetModified ? 1 : 0);
}

std::optional<SettingsSlotsField::Content> SettingsSlotsField::read (StateBlobReader& reader)
{
    if (reader.isAtEnd() || reader.readString() != tag)
        return std::nullopt;

    const auto active = reader.readByte();

    // Only 0 and 1 name a slot.
    if (!active || *active > 1)
        return std::nullopt;

    Content content;
    content.active = (SettingsSlot) *active;
    content.otherTree = reader.readValueTree();

    // The name and the mark must still follow the tree.
    if (!content.otherTree.isValid() || reader.isAtEnd())
        return std::nullopt;

    content.otherPresetName = reader.readString();
    const auto modified = reader.readByte();

    if (!modified)
        return std::nullopt;

    content.otherPresetModified = *modified != 0;
    return content;
}
