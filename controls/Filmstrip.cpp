/*
 * Holds a knob's or spinner's frames, taken either from one stacked strip or from a pack of
 * separate PNGs. Each frame is decoded on first request and cached in the mutable frames vector.
 */
#include "controls/Filmstrip.h"

#include "controls/PanelArtwork.h"
#include "controls/PngFile.h"

#include <algorithm>

Filmstrip::Filmstrip (juce::Image stripToUse, int numFrames)
    : strip (std::move (stripToUse)),
      frames ((size_t) juce::jmax (0, numFrames))
{
    // Frames split the strip's height evenly, so a 100 x 1000 strip of 10 frames gives 100 x 100
    // frames. With no frames the bounds stay empty.
    if (numFrames > 0)
        frameBounds = { strip.getWidth(), strip.getHeight() / numFrames };
}

Filmstrip Filmstrip::ofPicture (const juce::String& fullSizeName, int setPercent)
{
    Filmstrip filmstrip;
    int packSize = 0;

    // Each PNG found in the pack becomes a frame pointing into the pack's bytes.
    if (const auto* pack = PanelArtwork::findFramePack (fullSizeName, setPercent, packSize))
        for (const auto file : PngFile::findFiles (pack, (size_t) packSize))
            filmstrip.packedFrames.push_back ({ pack + file.getStart(), (int) file.getLength() });

    if (!filmstrip.packedFrames.empty())
        filmstrip.frameBounds =
            PngFile::readSize (filmstrip.packedFrames.front().data, (size_t) filmstrip.packedFrames.front().size);

    filmstrip.frames.resize (filmstrip.packedFrames.size());
    return filmstrip;
}

juce::Image Filmstrip::getFrame (int index) const
{
    // Out-of-range indices yield an invalid image instead of touching the cache.
    if (index < 0 || index >= getNumFrames())
        return {};

    auto& frame = frames[(size_t) index];

    if (!frame.isValid())
        frame = decodeFrame (index);

    return frame;
}

juce::Image Filmstrip::decodeFrame (int index) const
{
    if (!packedFrames.empty())
        return PanelArtwork::decode (packedFrames[(size_t) index].data, packedFrames[(size_t) index].size);

    // Frame 3 of 100-high frames is clipped from y = 300.
    return strip.getClippedImage (frameBounds.withY (index * frameBounds.getHeight()));
}

// Emptied slots are decoded again on their next getFrame.
void Filmstrip::releaseFrames() { std::fill (frames.begin(), frames.end(), juce::Image()); }
