#pragma once

#include <juce_graphics/juce_graphics.h>

/** Decodes a PNG file in memory straight into the picture's own pixels, with the same result as
    the library's PNG reader: an RGB picture, or an ARGB one with premultiplied alpha when the
    file has transparency. The library's reader first decodes the whole picture into a buffer of
    its own, four bytes a pixel, and then copies it over; for a large picture, fresh memory of
    that size costs more than the decoding. Any thread. */
class PngDecoder
{
public:
    /** The picture; invalid when the bytes are not a PNG file that decodes. */
    static juce::Image decode (const void* data, size_t size);
};
