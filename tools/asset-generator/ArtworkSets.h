#pragma once

#include <juce_graphics/juce_graphics.h>

/** Makes the smaller picture sets of the panel artwork (see PanelArtwork) from the full-size
    drawings: every frame of a picture is scaled on its own to the pixels it covers in a window
    of the set's size, laid out as the editor lays out its controls. */
class ArtworkSets
{
public:
    /** The size of a frame of the given full-size size in a set: the pixels the editor gives a
        control of that size, each side rounded as the layout rounds it. */
    static juce::Point<int> getFrameSize (juce::Point<int> fullSizeFrame, int setPercent);

    /** The picture for a set: its frames (stacked from the top) scaled one by one, halved in steps
        and then resampled, as the editor scales the full-size panel. */
    static juce::Image scale (const juce::Image& fullSize, juce::Point<int> fullSizeFrame, int setPercent);

    /** The file name of a picture in a set: "knob18.png" becomes "knob18_100.png" for 100 %. */
    static juce::String getFileName (const juce::String& fullSizeFileName, int setPercent);
};
