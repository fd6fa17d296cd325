/*
 * Finds and swaps the plug-in's blob in a state a host saved. For LV2 the state is text, and the
 * blob is the base64 between the StateString property's opening quote and the next quote. For VST3
 * the state is JUCE's binary XML, whose IComponent child holds the component state as base64;
 * findWrapperData splits the blob from the wrapper's trailer so replaceBlob can keep that trailer
 * after the new blob.
 */
#include "HostStateFormat.h"

#include <cstring>

namespace
{
// JUCE's VST3 wrapper ends the component's state with: 8 zero bytes, its own data, that data's
// size in 8 bytes, and this marker.
constexpr char privateDataMarker[] = "JUCEPrivateData";
// Leaves out the literal's terminating zero, so only the 15 marker characters are compared.
constexpr size_t markerSize = sizeof (privateDataMarker) - 1;
const juce::String stateStringProperty (":StateString> \"");

/** Where the wrapper's own data starts in a VST3 component state; its size when there is none. */
size_t findWrapperData (const juce::MemoryBlock& componentState)
{
    const auto size = componentState.getSize();

    // Needs room for the marker plus the 8-byte size and the 8 zero bytes; anything shorter, or
    // without the marker at its end, is all blob.
    if (size < markerSize + 16 || std::memcmp (componentState.end() - markerSize, privateDataMarker, markerSize) != 0)
        return size;

    juce::int64 wrapperDataSize = 0;
    // The size field sits just before the marker.
    componentState.copyTo (&wrapperDataSize, (int) (size - markerSize - 8), 8);
    const auto trailerSize = 16 + markerSize + (size_t) juce::ByteOrder::swapIfBigEndian (wrapperDataSize);
    // A stored size larger than the state leaves the whole state as blob instead of wrapping below
    // zero.
    return trailerSize <= size ? size - trailerSize : size;
}

juce::XmlElement* findComponentState (juce::XmlElement& vst3State) { return vst3State.getChildByName ("IComponent"); }

juce::MemoryBlock decode (const juce::String& base64)
{
    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding (base64);
    return bytes;
}

juce::Range<int> findStateString (const juce::String& turtle)
{
    const auto start = turtle.indexOf (stateStringProperty);

    if (start < 0)
        return {};

    const auto textStart = start + stateStringProperty.length();
    // When the closing quote is missing, indexOfChar gives -1, so jmax makes an empty range at
    // textStart.
    return { textStart, juce::jmax (textStart, turtle.indexOfChar (textStart, '"')) };
}
} // namespace

juce::MemoryBlock HostStateFormat::extractBlob (PluginFormat format, const juce::MemoryBlock& hostState)
{
    if (format == PluginFormat::lv2)
    {
        const auto turtle = hostState.toString();
        const auto text = findStateString (turtle);
        return decode (turtle.substring (text.getStart(), text.getEnd()));
    }

    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = xml != nullptr ? findComponentState (*xml) : nullptr;

    if (component == nullptr)
        return {};

    const auto componentState = decode (component->getAllSubText());
    // Keeps only the bytes before the wrapper's trailer.
    return { componentState.getData(), findWrapperData (componentState) };
}

juce::MemoryBlock HostStateFormat::replaceBlob (PluginFormat format, const juce::MemoryBlock& hostState,
                                                const juce::MemoryBlock& blob)
{
    if (format == PluginFormat::lv2)
    {
        const auto turtle = hostState.toString();
        const auto text = findStateString (turtle);
        const auto replaced = turtle.replaceSection (text.getStart(), text.getLength(), blob.toBase64Encoding());
        return { replaced.toRawUTF8(), replaced.getNumBytesAsUTF8() };
    }

    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = xml != nullptr ? findComponentState (*xml) : nullptr;

    if (component == nullptr)
        return {};

    const auto componentState = decode (component->getAllSubText());
    const auto wrapperData = findWrapperData (componentState);
    auto replaced = blob;
    // Puts the old trailer back after the new blob, so the wrapper's own data survives the swap.
    replaced.append (componentState.begin() + wrapperData, componentState.getSize() - wrapperData);

    component->deleteAllChildElements();
    component->addTextElement (replaced.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}
