#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An image component for a picture drawn much smaller than its pixels, like the 4x panel
    artwork: it draws a copy scaled to the pixels it covers, halved in steps and then resampled,
    which keeps fine printing smooth where plain scaling would skip pixels. Each size is scaled
    once; the copies are shared through the image cache, told apart by the picture's pixel data,
    so it suits pictures that never change, like the embedded artwork. */
class SmoothImageComponent : public juce::ImageComponent
{
public:
    SmoothImageComponent() = default;

    void paint (juce::Graphics& g) override;

    /** The picture at the given size: halved while at least twice as large, then resampled.
        A picture that is not larger than the size is returned as it is. */
    static juce::Image scaleDown (const juce::Image& picture, int width, int height);

private:
    static juce::Image getSharedCopy (const juce::Image& picture, int width, int height);

    juce::Image scaledSource;
    juce::Image scaledCopy;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmoothImageComponent)
};
