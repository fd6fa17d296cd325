/*
 * Builds a state blob in the layout a host stores, and fetches the blob a processor gives its
 * host.
 */
#include "support/HostStateBlob.h"

juce::MemoryBlock makeHostStateBlob (const juce::ValueTree& tree, const std::string& unit, uint8_t modified,
                                     const std::string& preset)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    // Each string is written with its terminating zero byte, so "Kolvar-001" takes 11 bytes.
    stream.write (unit.c_str(), unit.size() + 1);
    // The flag takes exactly one byte.
    stream.writeByte ((char) modified);
    stream.write (preset.c_str(), preset.size() + 1);
    return stream.getMemoryBlock();
}

juce::MemoryBlock saveHostState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
