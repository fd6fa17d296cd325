// Prints what the embedded images cost: file size, decoded memory and decode time of each,
// and the totals. Run by hand: kolvar-image-benchmarks [repetitions]

#include "BinaryData.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <vector>

namespace
{
struct Figures
{
    juce::String name;
    int fileBytes = 0;
    size_t decodedBytes = 0;
    double bestMilliseconds = 0.0;
};

// The embedded bytes are decoded `repetitions` times and only the smallest time is kept.
// repetitions must be at least 1, otherwise min_element returns the end iterator and dereferencing
// it is invalid; main clamps it to at least 1.
Figures measure (const char* name, int repetitions)
{
    Figures figures { name };
    // getNamedResource writes the resource's size into fileBytes, which the decode call then uses.
    const auto* data = BinaryData::getNamedResource (name, figures.fileBytes);
    std::vector<double> times;

    for (int i = 0; i < repetitions; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) figures.fileBytes);
        times.push_back (juce::Time::getMillisecondCounterHiRes() - start);

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // Decoded memory counts whole rows including padding: for example, a height of 50 and a
        // lineStride of 400 give 20000 bytes. Each repetition yields the same figure.
        figures.decodedBytes = (size_t) pixels.lineStride * (size_t) pixels.height;
    }

    figures.bestMilliseconds = *std::min_element (times.begin(), times.end());
    return figures;
}

double megabytes (double bytes) { return bytes / (1024.0 * 1024.0); }
} // namespace

int main (int argc, char* argv[])
{
    // A missing argument gives 5, and a non-numeric or non-positive argument is clamped to 1.
    const auto repetitions = argc > 1 ? juce::jmax (1, juce::String (argv[1]).getIntValue()) : 5;
    std::vector<Figures> all;

    // originalFilenames and namedResourceList share indices, so the name check selects the
    // matching resource name.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (juce::String (BinaryData::originalFilenames[i]).endsWithIgnoreCase (".png"))
            all.push_back (measure (BinaryData::namedResourceList[i], repetitions));

    // The images are listed with the largest decoded size first.
    std::sort (all.begin(), all.end(), [] (const auto& a, const auto& b) { return a.decodedBytes > b.decodedBytes; });

    std::cout << std::fixed << std::setprecision (2)
              << "image                            file KiB   decoded MiB   decode ms (best of " << repetitions
              << ")\n";
    double files = 0.0, decoded = 0.0, milliseconds = 0.0;

    for (const auto& f : all)
    {
        std::cout << std::left << std::setw (32) << f.name << std::right << std::setw (9) << f.fileBytes / 1024.0
                  << std::setw (14) << megabytes ((double) f.decodedBytes) << std::setw (12) << f.bestMilliseconds
                  << "\n";
        files += f.fileBytes;
        decoded += (double) f.decodedBytes;
        // The time total is a sum of per-image best times, not one measured run.
        milliseconds += f.bestMilliseconds;
    }

    std::cout << "total (" << all.size() << " PNG files)" << std::setw (16) << files / 1024.0 << std::setw (14)
              << megabytes (decoded) << std::setw (12) << milliseconds << "\n";
    return 0;
}
