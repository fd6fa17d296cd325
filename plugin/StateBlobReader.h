#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <string>

/** Reads the fields of a host state blob one after the other. Never reads past the end
    of the data: a field that is missing or damaged reads as empty, 0 or invalid, and
    once a field is damaged the fields after it read as missing. */
class StateBlobReader
{
public:
    StateBlobReader (const void* data, size_t size);

    /** The parameter tree; invalid when the bytes don't hold a complete, sane tree. */
    juce::ValueTree readValueTree();

    /** Bytes up to the next zero byte (which is consumed), or to the end of the data. */
    std::string readString();

    /** One byte; any non-zero byte reads as set. */
    bool readFlag();

    /** One byte, or nothing at the end of the data. */
    std::optional<uint8_t> readByte();

    /** Whether every byte has been read (or the rest was found damaged). */
    bool isAtEnd() const noexcept { return position >= size; }

private:
    const uint8_t* const bytes;
    const size_t size;
    size_t position = 0;

    JUCE_DECLARE_NON_COPYABLE (StateBlobReader)
};
