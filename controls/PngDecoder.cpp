/*
 * Decodes PNG bytes through libpng's simplified API straight into a JUCE image's bitmap. It asks
 * libpng for BGRA or BGR, the byte order of the image's pixels, checks that the bitmap's pixel
 * stride matches that, and premultiplies alpha afterwards.
 */
#include "controls/PngDecoder.h"

#include <png.h>

#include <memory>

namespace
{
struct ImageDeleter
{
    void operator() (png_image* image) const { png_image_free (image); }
};

/** Premultiplies every pixel's colour by its alpha, as the library's reader does. */
void premultiply (const juce::Image::BitmapData& pixels)
{
    for (int y = 0; y < pixels.height; ++y)
    {
        auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

        // Each ARGB pixel is premultiplied in place, because libpng writes straight alpha.
        for (int x = 0; x < pixels.width; ++x)
            pixel[x].premultiply();
    }
}
} // namespace

juce::Image PngDecoder::decode (const void* data, size_t size)
{
    png_image header {};
    header.version = PNG_IMAGE_VERSION;

    // Null data or bytes that libpng does not take as a PNG give an invalid image.
    if (data == nullptr || png_image_begin_read_from_memory (&header, data, size) == 0)
        return {};

    // From here on, every return frees libpng's reading state through png_image_free.
    const std::unique_ptr<png_image, ImageDeleter> reading (&header);
    const auto hasAlpha = (header.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    header.format = hasAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR; // the byte order of the picture's pixels

    juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) header.width, (int) header.height, false);
    image.getProperties()->set ("originalImageHadAlpha", hasAlpha);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // The bitmap's bytes per pixel must equal the 4 or 3 channels libpng writes, or the rows would
    // be misread; the bitmap's line stride is passed as libpng's row stride.
    if (pixels.pixelStride != (int) PNG_IMAGE_PIXEL_CHANNELS (header.format) ||
        png_image_finish_read (&header, nullptr, pixels.data, pixels.lineStride, nullptr) == 0)
        return {};

    if (hasAlpha)
        premultiply (pixels);

    return image;
}
