#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The frames of a filmstrip picture, such as a knob's positions or the spinner's steps, each
    decoded the first time it is wanted and then held.

    In the smaller picture sets (see PanelArtwork) every frame is a PNG file of its own, stored
    back to back in one frame pack, so that showing a frame decodes that frame alone: an editor
    opens having decoded only the frames it shows. The full-size set keeps the catalogue's
    strips, decoded whole on first use and cut into frames. Either way the decoded pixels are
    shared through the image cache. Message thread, like the components that draw the frames. */
class Filmstrip
{
public:
    /** No frames. */
    Filmstrip() = default;

    /** The frames of a strip, stacked from the top. */
    Filmstrip (juce::Image strip, int numFrames);

    /** The frames of a panel picture, given by its full-size name, in a picture set; the frame
        height of the full-size strip counts the frames of a strip that is not packed. Nothing is
        decoded yet. No frames when the set has no such picture. */
    static Filmstrip ofPicture (const juce::String& fullSizeName, int setPercent, int fullSizeFrameHeight);

    int getNumFrames() const noexcept { return (int) frames.size(); }

    /** The size of every frame, known without decoding any. */
    juce::Rectangle<int> getFrameBounds() const noexcept { return frameBounds; }

    /** A frame, decoded now if it has not been; invalid when there is no such frame. */
    juce::Image getFrame (int index) const;

    /** Lets go of the decoded frames (they stay in the image cache for a while). */
    void releaseFrames();

private:
    struct PackedFrame
    {
        const char* data;
        int size;
    };

    static Filmstrip fromPack (const char* pack, size_t packSize);
    juce::Image decodeFrame (int index) const;

    std::vector<PackedFrame> packedFrames; // empty for a strip
    juce::String stripName;                // a strip of the catalogue, decoded on first use
    int stripSet = 0;
    mutable juce::Image strip;
    juce::Rectangle<int> frameBounds;
    mutable std::vector<juce::Image> frames;
};
