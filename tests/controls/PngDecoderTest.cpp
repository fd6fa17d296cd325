// Embedded pictures decoded straight into their pixels come out as the library's reader makes them.

#include "controls/PngDecoder.h"
#include "BinaryData.h"
#include "controls/PngFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
/** Empty when both pictures have the same format, size and pixels, to the last bit; else how they differ. */
std::string differenceBetween (const juce::Image& expected, const juce::Image& actual)
{
    // Format and bounds are checked first, so the row loop below reads two bitmaps of equal height
    // and stride and cannot run past the smaller one.
    if (actual.getFormat() != expected.getFormat() || actual.getBounds() != expected.getBounds())
        return "another format or size";

    // -1 is the default when the property is absent, so two pictures that both lack it still
    // match, while one that has it and one that lacks it do not.
    if (actual.getProperties()->getWithDefault ("originalImageHadAlpha", -1) !=
        expected.getProperties()->getWithDefault ("originalImageHadAlpha", -1))
        return "another alpha property";

    const juce::Image::BitmapData a (expected, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (actual, juce::Image::BitmapData::readOnly);

    // Each row is compared over width times pixel stride, not the full line stride, so padding at
    // a row's end never counts as a difference.
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) (a.width * a.pixelStride)) != 0)
            return "pixels differ in row " + std::to_string (y);

    return {};
}

// Encodes a picture with the library's PNG writer and returns the file's bytes.
juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}
} // namespace

TEST (PngDecoder, DecodesEveryEmbeddedPictureAsTheLibrarysReaderDoes)
{
    // Palette, grey and 1- to 8-bit files with and without transparency are among them.
    int numPictures = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* bytes = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);

        // One resource may hold several PNG files back to back; each range found is decoded on its
        // own and compared with the library reader's picture.
        for (const auto file : PngFile::findFiles (bytes, (size_t) size))
        {
            const auto* png = bytes + file.getStart();
            const auto expected = juce::ImageFileFormat::loadFrom (png, file.getLength());
            ASSERT_TRUE (expected.isValid());
            EXPECT_EQ (differenceBetween (expected, PngDecoder::decode (png, file.getLength())), "")
                << BinaryData::namedResourceList[i] << " at byte " << file.getStart();
            ++numPictures;
        }
    }

    // More pictures than resources means at least one resource held several files, so splitting
    // back-to-back files was exercised.
    EXPECT_GT (numPictures, BinaryData::namedResourceListSize);
}

TEST (PngDecoder, BytesThatDoNotDecodeGiveNoPicture)
{
    // Noise, so that the pixel data makes up nearly all of the file.
    juce::Image picture (juce::Image::ARGB, 40, 30, true);
    // A fixed seed gives the same noise, and so the same encoded file and length, on every run.
    juce::Random random (1);

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));

    const auto png = pngOf (picture);
    const auto* bytes = static_cast<const char*> (png.getData());
    // The intact file must decode exactly first, so each failure below comes from the damage
    // alone.
    ASSERT_EQ (differenceBetween (juce::ImageFileFormat::loadFrom (png.getData(), png.getSize()),
                                  PngDecoder::decode (png.getData(), png.getSize())),
               "");

    // 33 bytes are the 8-byte PNG signature plus the 25-byte IHDR chunk; three quarters of the
    // file cuts into the pixel data, which fills nearly all of it.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "nothing", {} },
        { "not a PNG file", juce::MemoryBlock ("GIF89a", 6) },
        { "the header alone", juce::MemoryBlock (bytes, 33) },
        { "cut short in the pixels", juce::MemoryBlock (bytes, png.getSize() * 3 / 4) },
    };

    for (const auto& [what, damaged] : cases)
        EXPECT_FALSE (PngDecoder::decode (damaged.getData(), damaged.getSize()).isValid()) << what;

    // A null pointer with a nonzero size must also give no picture.
    EXPECT_FALSE (PngDecoder::decode (nullptr, 100).isValid());
}
