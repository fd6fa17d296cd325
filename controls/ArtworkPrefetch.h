#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Decodes pictures of a picture set (see PanelArtwork) on a thread of its own while an editor
    is being built, so that they are ready by the time it is first drawn. The editor takes them
    through PanelArtwork::load as usual: a picture that is being decoded here is waited for, one
    that the editor gets to first is decoded there and skipped here.

    Keeps what it decoded alive while it exists. Its destructor, on the message thread, waits for
    the picture in hand and hands everything decoded to the image cache. */
class ArtworkPrefetch : private juce::Thread
{
public:
    /** Starts decoding the pictures, given by their full-size names, in that order. */
    ArtworkPrefetch (int artworkSet, juce::StringArray fullSizeNames);
    ~ArtworkPrefetch() override;

private:
    void run() override;

    const int artworkSet;
    const juce::StringArray names;
    std::vector<juce::Image> decoded;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtworkPrefetch)
};
