/*
 * Builds a PNG file in memory from an image. rawRows packs the pixels into RGB or RGBA bytes,
 * filterRows puts a filter-type byte before each filtered row, and deflate compresses the result.
 * encode runs filtering and deflating once per FilterChoice and keeps the smallest output. It then
 * writes the signature, IHDR, one IDAT and IEND, each framed by writeChunk with a length and a
 * CRC.
 */
#include "PngEncoder.h"

#include <array>
#include <cstdlib>

namespace
{
// Ties go to a, then b: a 10, b 20 and c 15 give p 15 and distances 5, 5 and 0, so c wins.
juce::uint8 paethPredictor (int a, int b, int c)
{
    const auto p = a + b - c;
    const auto pa = std::abs (p - a);
    const auto pb = std::abs (p - b);
    const auto pc = std::abs (p - c);
    return (juce::uint8) (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

/** Filters one row with one PNG filter type (0 to 4) into out. */
void filterRow (const juce::uint8* row, const juce::uint8* previous, int rowBytes, int bpp, int type, juce::uint8* out)
{
    for (int i = 0; i < rowBytes; ++i)
    {
        // a, b and c are the bytes one pixel left, directly above and above-left, all taken from
        // unfiltered rows. Off the left edge or above the first row they are 0.
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = previous != nullptr ? previous[i] : 0;
        const int c = previous != nullptr && i >= bpp ? previous[i - bpp] : 0;
        const int predictor = type == 1   ? a
                              : type == 2 ? b
                              : type == 3 ? (a + b) / 2
                              : type == 4 ? paethPredictor (a, b, c)
                                          : 0;
        // The subtraction wraps modulo 256, so 10 minus a prediction of 20 is stored as 246.
        out[i] = (juce::uint8) (row[i] - predictor);
    }
}

// Each byte is read as signed and its magnitude summed, so 255 costs 1 and 3 costs 3.
long costOf (const juce::uint8* filtered, int rowBytes)
{
    long sum = 0;

    for (int i = 0; i < rowBytes; ++i)
        sum += filtered[i] < 128 ? filtered[i] : 256 - filtered[i];

    return sum;
}

void appendBigEndian (juce::MemoryOutputStream& out, juce::uint32 value)
{
    out.writeByte ((char) (value >> 24));
    out.writeByte ((char) (value >> 16));
    out.writeByte ((char) (value >> 8));
    out.writeByte ((char) value);
}
} // namespace

juce::MemoryBlock PngEncoder::encode (const juce::Image& image)
{
    int bytesPerPixel = 0;
    const auto raw = rawRows (image, bytesPerPixel);
    const auto rowBytes = image.getWidth() * bytesPerPixel;

    juce::MemoryBlock best;

    // Each choice filters and deflates the whole image. A later result replaces the kept one only
    // when strictly smaller, so ties keep the earlier choice.
    for (const auto choice : { FilterChoice::none, FilterChoice::sub, FilterChoice::up, FilterChoice::average,
                               FilterChoice::paeth, FilterChoice::adaptive })
    {
        auto compressed = deflate (filterRows (raw, rowBytes, bytesPerPixel, choice));

        if (best.isEmpty() || compressed.getSize() < best.getSize())
            best = std::move (compressed);
    }

    juce::MemoryOutputStream header;
    appendBigEndian (header, (juce::uint32) image.getWidth());
    appendBigEndian (header, (juce::uint32) image.getHeight());
    header.writeByte (8);                          // bit depth
    header.writeByte (bytesPerPixel == 4 ? 6 : 2); // colour type: RGBA or RGB
    header.writeByte (0);                          // deflate
    header.writeByte (0);                          // adaptive filtering
    header.writeByte (0);                          // no interlace

    juce::MemoryOutputStream out;
    const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    out.write (signature, sizeof (signature));
    writeChunk (out, "IHDR", header.getMemoryBlock());
    writeChunk (out, "IDAT", best);
    writeChunk (out, "IEND", {});
    return out.getMemoryBlock();
}

juce::MemoryBlock PngEncoder::rawRows (const juce::Image& image, int& bytesPerPixel)
{
    const auto alpha = image.hasAlphaChannel();
    bytesPerPixel = alpha ? 4 : 3;
    // Rows are packed pixel after pixel with no padding, so a 5296-wide RGB image has rows of
    // 15888 bytes.
    juce::MemoryBlock raw ((size_t) (image.getWidth() * image.getHeight() * bytesPerPixel));
    auto* dest = static_cast<juce::uint8*> (raw.getData());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            *dest++ = colour.getRed();
            *dest++ = colour.getGreen();
            *dest++ = colour.getBlue();

            if (alpha)
                *dest++ = colour.getAlpha();
        }

    return raw;
}

juce::MemoryBlock PngEncoder::filterRows (const juce::MemoryBlock& raw, int rowBytes, int bpp, FilterChoice choice)
{
    const auto rows = (int) raw.getSize() / rowBytes;
    const auto* source = static_cast<const juce::uint8*> (raw.getData());
    juce::MemoryBlock filtered ((size_t) (rows * (rowBytes + 1)));
    auto* dest = static_cast<juce::uint8*> (filtered.getData());
    juce::HeapBlock<juce::uint8> candidate ((size_t) rowBytes);

    for (int y = 0; y < rows; ++y)
    {
        const auto* row = source + y * rowBytes;
        // previous points at the raw row above, not its filtered form, and is null for the first
        // row.
        const auto* previous = y > 0 ? row - rowBytes : nullptr;
        auto type = (int) choice;

        if (choice == FilterChoice::adaptive)
        {
            long bestCost = -1;

            // Adaptive tries all five filter types on each row and keeps the cheapest, ties going
            // to the lower number. The winning filter is then applied again, this time into the
            // output.
            for (int t = 0; t < 5; ++t)
            {
                filterRow (row, previous, rowBytes, bpp, t, candidate);
                const auto cost = costOf (candidate, rowBytes);

                if (bestCost < 0 || cost < bestCost)
                {
                    bestCost = cost;
                    type = t;
                }
            }
        }

        *dest++ = (juce::uint8) type;
        filterRow (row, previous, rowBytes, bpp, type, dest);
        dest += rowBytes;
    }

    return filtered;
}

juce::MemoryBlock PngEncoder::deflate (const juce::MemoryBlock& data)
{
    juce::MemoryOutputStream out;

    {
        // The compressor finishes its stream when destroyed at the closing brace, so out is read
        // only after that.
        juce::GZIPCompressorOutputStream zlib (out, 9);
        zlib.write (data.getData(), data.getSize());
    }

    return out.getMemoryBlock();
}

void PngEncoder::writeChunk (juce::MemoryOutputStream& out, const char* type, const juce::MemoryBlock& body)
{
    // The length counts the body only. The CRC covers the type and the body, starts from all ones
    // and is inverted at the end; IEND's empty body gives length 0.
    appendBigEndian (out, (juce::uint32) body.getSize());
    out.write (type, 4);
    out.write (body.getData(), body.getSize());

    auto crc = crc32 (reinterpret_cast<const juce::uint8*> (type), 4, 0xffffffffu);
    crc = crc32 (static_cast<const juce::uint8*> (body.getData()), body.getSize(), crc);
    appendBigEndian (out, crc ^ 0xffffffffu);
}

juce::uint32 PngEncoder::crc32 (const juce::uint8* data, size_t size, juce::uint32 crc)
{
    // The lookup table is built once, on the first call, and reused after that.
    static const auto table = []
    {
        std::array<juce::uint32, 256> values {};

        for (juce::uint32 n = 0; n < 256; ++n)
        {
            auto c = n;

            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;

            values[n] = c;
        }

        return values;
    }();

    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);

    return crc;
}
