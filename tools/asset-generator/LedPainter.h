#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws the meter's lamps: a round lamp about 28 pixels wide in a 60 x 60 tile. */
class LedPainter
{
public:
    enum class State
    {
        off,
        red,
        blue
    };

    static juce::Image draw (State state);
};
