#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The frames of a filmstrip picture, such as a knob's positions or the spinner's steps, each
    decoded the first time it is wanted and then held.

    In every picture set (see PanelArtwork) a filmstrip is a frame pack: each frame a PNG file of
    its own, stored back to back, so that showing a frame decodes that frame alone and an editor
    opens having decoded only the frames it shows. The decoded pixels are shared through the
    image cache. Message thread, like the components that draw the frames. */
class Filmstrip
{
public:
    /** No frames. */
    Filmstrip() = default;

    /** The frames of a strip already decoded, stacked from the top. */
    Filmstrip (juce::Image strip, int numFrames);

    /** The frames of a panel picture, given by its full-size name, in a picture set. Nothing is
        decoded yet. No frames when the set has no such picture. */
    static Filmstrip ofPicture (const juce::String& fullSizeName, int setPercent);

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

    juce::Image decodeFrame (int index) const;

    std::vector<PackedFrame> packedFrames; // empty for a strip
    juce::Image strip;
    juce::Rectangle<int> frameBounds;
    mutable std::vector<juce::Image> frames;
};
