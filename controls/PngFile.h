#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Reads the outline of a PNG file in memory without decoding it: its pixel size, and where it
    ends, so that PNG files stored back to back can be told apart. */
class PngFile
{
public:
    /** The pixel size from the header; empty when the bytes do not start a PNG file. */
    static juce::Rectangle<int> readSize (const void* data, size_t size);

    /** The PNG files stored back to back in the bytes, as ranges of byte positions, up to the
        first bytes that do not make a complete PNG file. */
    static std::vector<juce::Range<size_t>> findFiles (const void* data, size_t size);

private:
    /** The length of the PNG file that starts the bytes, up to the end of its last chunk; 0 when
        the bytes do not start a complete PNG file. */
    static size_t findLength (const void* data, size_t size);
};
