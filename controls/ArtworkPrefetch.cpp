/*
 * Decodes the named pictures in order on its own thread. Its destructor waits for the decoding to
 * stop and then has PanelArtwork adopt what was decoded.
 */
#include "controls/ArtworkPrefetch.h"

#include "controls/PanelArtwork.h"

ArtworkPrefetch::ArtworkPrefetch (int set, juce::StringArray fullSizeNames)
    : juce::Thread ("Kolvar artwork prefetch"),
      artworkSet (set),
      names (std::move (fullSizeNames))
{
    startThread();
}

ArtworkPrefetch::~ArtworkPrefetch()
{
    stopThread (-1);
    PanelArtwork::adoptPicturesDecodedElsewhere();
}

void ArtworkPrefetch::run()
{
    for (const auto& name : names)
    {
        // Checked before each picture, so the destructor's stop only waits for the one being
        // decoded.
        if (threadShouldExit())
            return;

        decoded.push_back (PanelArtwork::load (name, artworkSet));
    }
}
