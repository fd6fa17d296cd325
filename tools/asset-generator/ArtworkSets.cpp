/*
 * Turns full-size panel pictures into the smaller picture sets. A frame's size in a set comes from
 * the editor's layout of a window of that set's size. scale then redraws a stacked strip, frame by
 * frame, at that size.
 */
#include "ArtworkSets.h"

#include "controls/PanelArtwork.h"
#include "editor/PanelLayout.h"
#include "editor/SmoothImageComponent.h"

juce::Point<int> ArtworkSets::getFrameSize (juce::Point<int> fullSizeFrame, int setPercent)
{
    const auto window = PanelArtwork::getWindowBounds (setPercent);
    // The full-size frame's relative bounds are multiplied by the set's window size, and each side
    // is rounded to whole pixels.
    const auto cell = PanelLayout::toRelative ({ 0, 0, fullSizeFrame.x, fullSizeFrame.y });
    const auto pixels =
        (cell * juce::Point<float> ((float) window.getWidth(), (float) window.getHeight())).toNearestInt();
    return { pixels.getWidth(), pixels.getHeight() };
}

juce::Image ArtworkSets::scale (const juce::Image& fullSize, juce::Point<int> fullSizeFrame, int setPercent)
{
    const auto frame = getFrameSize (fullSizeFrame, setPercent);
    // Only whole frames count: any rows left below the last full frame are not drawn.
    const auto numFrames = fullSize.getHeight() / fullSizeFrame.y;
    juce::Image strip (fullSize.getFormat(), frame.x, frame.y * numFrames, true);
    juce::Graphics g (strip);

    for (int k = 0; k < numFrames; ++k)
    {
        const auto source = fullSize.getClippedImage ({ 0, k * fullSizeFrame.y, fullSizeFrame.x, fullSizeFrame.y });
        g.drawImageAt (SmoothImageComponent::scaleDown (source, frame.x, frame.y), 0, k * frame.y);
    }

    return strip;
}

juce::String ArtworkSets::getFileName (const juce::String& fullSizeFileName, int setPercent)
{
    if (setPercent == PanelArtwork::fullSizeSet)
        return fullSizeFileName;

    // The suffix goes before the last dot, so the extension and its dot are kept.
    return fullSizeFileName.upToLastOccurrenceOf (".", false, false) + "_" + juce::String (setPercent) +
           fullSizeFileName.fromLastOccurrenceOf (".", true, false);
}
