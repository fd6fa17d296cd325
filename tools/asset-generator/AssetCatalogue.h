#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** Every file the plug-in embeds, with the drawing that makes it: the pictures the panel draws
    in each of its sets (see PanelArtwork), then the folder icon and the pictures nothing draws. */
class AssetCatalogue
{
public:
    struct Asset
    {
        juce::String fileName;

        /** Draws a PNG file's picture; empty for a text file. */
        std::function<juce::Image()> drawImage;

        /** Writes a text file (the SVG icon); empty for a PNG file. */
        std::function<juce::String()> writeText;

        bool isImage() const { return drawImage != nullptr; }

        /** The file's bytes, the pictures as the library's PNG writer writes them. */
        juce::MemoryBlock render() const;
    };

    static const std::vector<Asset>& all();

private:
    static std::vector<Asset> makeUnusedPictures();
};
