#pragma once

#include <juce_graphics/juce_graphics.h>

/** Writes 8-bit RGB or RGBA PNG files as small as it can: it deflates the pixel rows with
    the best compression under several row-filter choices and keeps the smallest result.
    Slower than the library's writer; meant for the committed artwork. */
class PngEncoder
{
public:
    static juce::MemoryBlock encode (const juce::Image& image);

private:
    enum class FilterChoice
    {
        none,
        sub,
        up,
        average,
        paeth,
        adaptive
    };

    static juce::MemoryBlock rawRows (const juce::Image& image, int& bytesPerPixel);
    static juce::MemoryBlock filterRows (const juce::MemoryBlock& raw, int rowBytes, int bytesPerPixel,
                                         FilterChoice choice);
    static juce::MemoryBlock deflate (const juce::MemoryBlock& data);
    static void writeChunk (juce::MemoryOutputStream& out, const char* type, const juce::MemoryBlock& body);
    static juce::uint32 crc32 (const juce::uint8* data, size_t size, juce::uint32 crc);
};
