/*
 * Reads fields in order with one cursor into data it does not own. Each read moves the cursor past
 * what it took, and damaged data moves the cursor to the end, so every later read comes back empty
 * or missing.
 */
#include "plugin/StateBlobReader.h"

#include "plugin/ValueTreeStreamCheck.h"

#include <cstring>

StateBlobReader::StateBlobReader (const void* data, size_t numBytes)
    : bytes (static_cast<const uint8_t*> (data)),
      size (data != nullptr ? numBytes : 0)
{
}

juce::ValueTree StateBlobReader::readValueTree()
{
    // The bytes are measured and checked first, so the library's reader only ever sees one
    // complete, sane tree.
    const auto length = ValueTreeStreamCheck::measureTree (bytes + position, size - position);

    if (length == 0)
    {
        position = size;
        return {};
    }

    auto tree = juce::ValueTree::readFromData (bytes + position, length);
    position += length;
    return tree;
}

std::string StateBlobReader::readString()
{
    if (position >= size)
        return {};

    const auto* start = bytes + position;
    // The search for the zero byte is bounded by the remaining bytes.
    const auto* end = static_cast<const uint8_t*> (std::memchr (start, 0, size - position));

    if (end == nullptr)
    {
        position = size;
        return {};
    }

    position += (size_t) (end - start) + 1;
    return { reinterpret_cast<const char*> (start), (size_t) (end - start) };
}

bool StateBlobReader::readFlag() { return readByte().value_or (0) != 0; }

std::optional<uint8_t> StateBlobReader::readByte()
{
    if (position >= size)
        return std::nullopt;

    return bytes[position++];
}
