#pragma once

#include <juce_graphics/juce_graphics.h>

/** The embedded panel with every knob, switch, the meter and the saturation box placed on it
    as the editor places them, rendered at a window scale (1.0 = 1324 x 194) for review. */
class ContactSheet
{
public:
    static juce::Image render (float scale);
};
