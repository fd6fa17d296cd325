/*
 * Parses and builds the plug-in's state bytes: a parameter ValueTree, then the unit name, a
 * preset-modified byte and the preset name. Writing is left to makeHostStateBlob, and parameter
 * values are found through a child whose "id" property is the index as text.
 */
#include "PluginStateBlob.h"

#include "support/HostStateBlob.h"

namespace
{
std::string readTerminatedString (juce::MemoryInputStream& stream)
{
    std::string text;

    // Stops at the first zero byte or at the end of the stream, so a blob cut short yields the
    // text read so far rather than failing.
    for (char c = 0; stream.read (&c, 1) == 1 && c != 0;)
        text += c;

    return text;
}

juce::ValueTree findParameter (const juce::ValueTree& tree, int index)
{
    // The index is matched as decimal text: index 7 finds the child with id "7", and no match
    // gives an invalid tree.
    return tree.getChildWithProperty ("id", juce::String (index));
}
} // namespace

std::optional<PluginStateBlob> PluginStateBlob::read (const juce::MemoryBlock& bytes)
{
    juce::MemoryInputStream stream (bytes, false);
    PluginStateBlob blob;
    blob.parameters = juce::ValueTree::readFromStream (stream);

    // Only the tree is checked; fields after it that are missing come back empty or false.
    if (!blob.parameters.isValid())
        return std::nullopt;

    blob.unit = readTerminatedString (stream);
    blob.presetModified = stream.readByte() != 0;
    blob.presetName = readTerminatedString (stream);
    return blob;
}

juce::MemoryBlock PluginStateBlob::write() const
{
    return makeHostStateBlob (parameters, unit, presetModified ? 1 : 0, presetName);
}

int PluginStateBlob::getValue (int index) const
{
    const auto parameter = findParameter (parameters, index);
    // Values are stored as floats, so a stored 2.7 reads back as 2.
    return parameter.isValid() ? (int) (float) parameter["value"] : -1;
}

void PluginStateBlob::setValue (int index, int value)
{
    findParameter (parameters, index).setProperty ("value", (float) value, nullptr);
}
