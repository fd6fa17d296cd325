/*
 * Reads a PNG's structure without decoding it. It checks the signature, takes width and height
 * from the header chunk at fixed offsets, and walks the chunks up to IEND to measure one file.
 * findFiles repeats that measurement to split PNG files stored back to back.
 */
#include "controls/PngFile.h"

#include <cstring>

namespace
{
constexpr juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
constexpr size_t chunkOverhead = 12; // length, type and checksum

bool startsWithSignature (const juce::uint8* bytes, size_t size)
{
    // The size check comes before the comparison, so a short buffer is never read past its end.
    return size >= sizeof (signature) && std::memcmp (bytes, signature, sizeof (signature)) == 0;
}
} // namespace

juce::Rectangle<int> PngFile::readSize (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    // The header chunk comes first: width and height, big-endian, after its length and type.
    if (bytes == nullptr || size < 24 || !startsWithSignature (bytes, size) || std::memcmp (bytes + 12, "IHDR", 4) != 0)
        return {};

    // The signature's 8 bytes plus the chunk's 4-byte length and 4-byte type put the width at byte
    // 16 and the height at byte 20.
    return { (int) juce::ByteOrder::bigEndianInt (bytes + 16), (int) juce::ByteOrder::bigEndianInt (bytes + 20) };
}

size_t PngFile::findLength (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes == nullptr || !startsWithSignature (bytes, size))
        return 0;

    for (size_t position = sizeof (signature); position + chunkOverhead <= size;)
    {
        // The length field counts the chunk's data only. Example: a header chunk of length 13 that
        // starts at byte 8 ends at 8 + 12 + 13 = 33.
        const auto chunkEnd = position + chunkOverhead + juce::ByteOrder::bigEndianInt (bytes + position);

        // A chunk that runs past the bytes means a truncated file, which measures as 0.
        if (chunkEnd > size)
            return 0;

        if (std::memcmp (bytes + position + 4, "IEND", 4) == 0)
            return chunkEnd;

        position = chunkEnd;
    }

    return 0;
}

std::vector<juce::Range<size_t>> PngFile::findFiles (const void* data, size_t size)
{
    std::vector<juce::Range<size_t>> files;
    const auto* bytes = static_cast<const char*> (data);

    // Each found file moves start by its length. The loop ends at the first 0, which covers the
    // end of the bytes and anything not a complete PNG. Files of 100 and 250 bytes give {0,100}
    // and {100,350}.
    for (size_t start = 0; const auto length = findLength (bytes + start, size - start); start += length)
        files.push_back ({ start, start + length });

    return files;
}
