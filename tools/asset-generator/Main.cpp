/*
 * Command-line entry for the asset tool. main starts JUCE's GUI support, needs a command and a
 * path, and refuses to draw unless every panel font loaded. write draws each catalogue asset and
 * stores its text or its optipng-shrunk PNGs. check redraws them and compares them with the stored
 * files. contact-sheet writes a rendered panel image. The exit code is 0 on success, 1 on failure
 * and 2 on wrong usage.
 */
#include "AssetCatalogue.h"
#include "ContactSheet.h"
#include "PanelFonts.h"
#include "controls/PngFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage: kolvar-asset-generator write <resources folder>\n"
                 "       kolvar-asset-generator check <resources folder>\n"
                 "       kolvar-asset-generator contact-sheet <output.png> [percent]\n";
    return 2;
}

/** Shrinks a PNG file losslessly in place with optipng; false when that fails. */
bool optimise (const juce::File& file)
{
    juce::ChildProcess optipng;
    // Fails if the program cannot be started, runs longer than 600000 ms (ten minutes), or exits
    // with a nonzero code.
    return optipng.start (juce::StringArray { "optipng", "-quiet", "-o2", "-strip", "all", file.getFullPathName() }) &&
           optipng.waitForProcessToFinish (600000) && optipng.getExitCode() == 0;
}

/** The pictures as PNG files written by the library's PNG writer, each shrunk with optipng, back
    to back; false when a picture cannot be shrunk. */
bool writeShrunkPngs (const std::vector<juce::Image>& pictures, juce::MemoryOutputStream& bytes)
{
    for (const auto& picture : pictures)
    {
        // The temporary file is deleted when it goes out of scope at the end of each iteration.
        const juce::TemporaryFile png (".png");

        // The stream is closed before optipng reads the file.
        if (auto stream = png.getFile().createOutputStream();
            !juce::PNGImageFormat().writeImageToStream (picture, *stream))
            return false;

        if (!optimise (png.getFile()))
            return false;

        // Appends the shrunk file's bytes, so a picture set is stored as PNG files back to back;
        // readPngPictures splits them apart again.
        bytes << png.getFile();
    }

    return true;
}

int writeAll (const juce::File& folder)
{
    if (!folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& asset : AssetCatalogue::all())
    {
        const auto file = folder.getChildFile (asset.fileName);
        juce::MemoryOutputStream bytes;

        // Text assets are stored as is. The first failing asset stops the run, and files written
        // before it stay written.
        if (!asset.isImage())
            bytes << asset.writeText();
        else if (!writeShrunkPngs (asset.drawPngPictures(), bytes))
        {
            std::cerr << "cannot shrink " << asset.fileName << " (optipng; run tools/setup-debian.sh)\n";
            return 1;
        }

        if (!file.replaceWithData (bytes.getData(), bytes.getDataSize()))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        // The size is reported in whole KiB, rounded down.
        std::cout << "wrote " << asset.fileName << " (" << file.getSize() / 1024 << " KiB)\n";
    }

    return 0;
}

/** The picture as it reads back from a PNG file, so that it can be compared with a committed one. */
juce::Image throughPng (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    // Round-tripping gives the drawing the same pixel format and rounding as a picture loaded from
    // disk, so the two can be compared directly.
    return juce::ImageFileFormat::loadFrom (stream.getData(), stream.getDataSize());
}

int countDifferingPixels (const juce::Image& expected, const juce::Image& actual)
{
    const juce::Image::BitmapData a (expected, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (actual, juce::Image::BitmapData::readOnly);
    int differing = 0;

    // Reads both images at the expected image's size; compare has already checked that the bounds
    // match.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const auto p = a.getPixelColour (x, y).getARGB();
            const auto q = b.getPixelColour (x, y).getARGB();

            // A pixel counts once if any of its four 8-bit channels differs by more than 2. For
            // example, 200 against 203 counts, but 200 against 202 does not.
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs ((int) ((p >> shift) & 0xff) - (int) ((q >> shift) & 0xff)) > 2)
                {
                    ++differing;
                    break;
                }
        }

    return differing;
}

/** The pictures of the PNG files stored back to back in a file (one, unless it is a frame pack). */
std::vector<juce::Image> readPngPictures (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    std::vector<juce::Image> pictures;

    for (const auto png : PngFile::findFiles (bytes.getData(), bytes.getSize()))
        pictures.push_back (juce::ImageFileFormat::loadFrom (
            static_cast<const char*> (bytes.getData()) + png.getStart(), png.getLength()));

    return pictures;
}

/** Empty when the committed file holds the same pictures (or text) as the drawing; else why not. */
juce::String compare (const AssetCatalogue::Asset& asset, const juce::File& file)
{
    // Checks run from cheapest to costliest: existence, text equality, picture count, size and
    // format, and then pixel counts summed over all pictures.
    if (!file.existsAsFile())
        return "missing";

    if (!asset.isImage())
        return file.loadFileAsString() == asset.writeText() ? juce::String() : juce::String ("differs");

    const auto drawn = asset.drawPngPictures();
    const auto read = readPngPictures (file);

    if (read.size() != drawn.size())
        return "holds " + juce::String ((int) read.size()) + " pictures, not " + juce::String ((int) drawn.size());

    int differing = 0;

    for (size_t i = 0; i < drawn.size(); ++i)
    {
        const auto expected = throughPng (drawn[i]);
        const auto& actual = read[i];

        if (!actual.isValid() || actual.getBounds() != expected.getBounds() ||
            actual.getFormat() != expected.getFormat())
            return "has another size or format";

        differing += countDifferingPixels (expected, actual);
    }

    return differing == 0 ? juce::String() : juce::String (differing) + " pixels differ";
}

int checkAll (const juce::File& folder)
{
    int failures = 0;

    for (const auto& asset : AssetCatalogue::all())
    {
        const auto problem = compare (asset, folder.getChildFile (asset.fileName));

        if (problem.isNotEmpty())
        {
            // Every asset is checked, so one run reports all the problems.
            std::cerr << asset.fileName << ": " << problem << " (run the generator's write command)\n";
            ++failures;
        }
    }

    // The passed count is the catalogue size minus the failures.
    std::cout << (int) AssetCatalogue::all().size() - failures << " passed, " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}

int writeContactSheet (const juce::File& file, int percent)
{
    const auto image = ContactSheet::render ((float) percent / 100.0f);
    // The old file is deleted first because a JUCE FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    if (argc < 3)
        return usage();

    if (!PanelFonts::get().isComplete())
    {
        std::cerr << "missing fonts (run tools/setup-debian.sh): "
                  << PanelFonts::get().getMissingFiles().joinIntoString (", ") << "\n";
        return 1;
    }

    const juce::String command (argv[1]);
    // A relative path is resolved against the working directory, and an absolute path is kept as
    // it is.
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);

    if (command == "write")
        return writeAll (target);

    if (command == "check")
        return checkAll (target);

    // The percent is clamped to 25–400, and text that is not a number reads as 0, which becomes
    // 25. It is divided by 100 to give the scale, so 150 renders at 1.5.
    if (command == "contact-sheet")
        return writeContactSheet (target,
                                  argc > 3 ? juce::jlimit (25, 400, juce::String (argv[3]).getIntValue()) : 100);

    return usage();
}
