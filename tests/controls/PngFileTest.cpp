// PNG files told apart where they are stored back to back, as in a filmstrip's frame pack.

#include "controls/PngFile.h"

#include <gtest/gtest.h>

namespace
{
// An empty transparent picture of the given size, encoded as one PNG file.
juce::MemoryBlock pngOf (int width, int height)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (juce::Image (juce::Image::ARGB, width, height, true), stream);
    return stream.getMemoryBlock();
}

// A copy of the first block with the given bytes appended.
juce::MemoryBlock joined (const juce::MemoryBlock& first, const void* more, size_t size)
{
    auto bytes = first;
    bytes.append (more, size);
    return bytes;
}
} // namespace

TEST (PngFile, FindsTheFilesStoredBackToBackUpToTheFirstIncompleteOne)
{
    using Files = std::vector<juce::Range<size_t>>;
    const auto first = pngOf (3, 2);
    const auto second = pngOf (5, 4);
    const auto both = joined (first, second.getData(), second.getSize());
    // The offset where the first file ends and the second begins in both.
    const auto end = first.getSize();

    // One byte less drops only the second file, and trailing bytes that form no file are ignored.
    // A first file cut short yields nothing, since the search stops at the first incomplete file.
    const std::vector<std::tuple<const char*, juce::MemoryBlock, Files>> cases {
        { "two files", both, { { 0, end }, { end, both.getSize() } } },
        { "the second cut short", juce::MemoryBlock (both.getData(), both.getSize() - 1), { { 0, end } } },
        { "bytes after the first", joined (first, "IEND", 4), { { 0, end } } },
        { "the first cut short", juce::MemoryBlock (first.getData(), end - 1), {} },
        { "no PNG file", juce::MemoryBlock ("GIF89a", 6), {} },
        { "nothing", {}, {} },
    };

    for (const auto& [what, bytes, files] : cases)
        EXPECT_EQ (PngFile::findFiles (bytes.getData(), bytes.getSize()), files) << what;

    // readSize takes the dimensions from the file at the given start: the joined bytes give the
    // first file's 3 by 2, offset end the second's 5 by 4.
    EXPECT_EQ (PngFile::readSize (both.getData(), both.getSize()), juce::Rectangle<int> (3, 2));
    EXPECT_EQ (PngFile::readSize (static_cast<const char*> (both.getData()) + end, second.getSize()),
               juce::Rectangle<int> (5, 4));
}
