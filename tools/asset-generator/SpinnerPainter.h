#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws the busy spinner: two thin concentric rings, a blue arc running round the outer one
    and a red arc the other way round the inner one; 36 frames make one seamless loop. */
class SpinnerPainter
{
public:
    static constexpr int frameSize = 512;
    static constexpr int numFrames = 36;

    static juce::Image drawStrip();

private:
    static void drawFrame (juce::Graphics& g, int frame);
};
