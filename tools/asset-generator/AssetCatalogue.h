#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** Every file the plug-in embeds, with the drawing that makes it: the pictures the panel draws
    in each of its sets (see PanelArtwork), then the folder icon and the pictures nothing draws.
    In every set a filmstrip is a frame pack (see Filmstrip): its frames as PNG files of their
    own, back to back; the full-size set keeps the whole strip too. */
class AssetCatalogue
{
public:
    struct Asset
    {
        juce::String fileName;

        /** Draws a PNG file's picture, or a frame pack's frames stacked from the top; empty for
            a text file. */
        std::function<juce::Image()> drawImage;

        /** Writes a text file (the SVG icon); empty for a PNG file. */
        std::function<juce::String()> writeText;

        /** The number of frames of a frame pack; 0 for a single PNG file. */
        int packedFrames = 0;

        bool isImage() const { return drawImage != nullptr; }

        /** The pictures of the PNG files that make up the file, in order: the picture, or each
            frame of a frame pack. */
        std::vector<juce::Image> drawPngPictures() const;
    };

    static const std::vector<Asset>& all();

private:
    static std::vector<Asset> makeUnusedPictures();
};
