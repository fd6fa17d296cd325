#pragma once

#include "controls/KnobGeometry.h"

#include <juce_graphics/juce_graphics.h>

/** Draws the knob filmstrips: a grey cap with dark grip recesses turned to each position,
    over a ring of grey step dots of which the current one glows red. */
class KnobPainter
{
public:
    /** The whole filmstrip of a knob kind, frames stacked from the top. */
    static juce::Image drawStrip (KnobType type);

    /** The angle the cap of a frame points at. */
    static float capAngleForFrame (const KnobGeometry& geometry, int frame);

    /** The dot a frame lights, or -1 when it lights none. */
    static int litDotForFrame (const KnobGeometry& geometry, int frame);

    /** Whether the kind prints a dot at that position (the makeup knob has none at its first). */
    static bool isDotPrinted (const KnobGeometry& geometry, int dotIndex);

    /** Radius of a printed step dot, in frame pixels. */
    static float dotRadiusFor (const KnobGeometry& geometry);

    /** Radius of the cap, in frame pixels. */
    static float capRadiusFor (const KnobGeometry& geometry);

private:
    static void drawFrame (juce::Graphics& g, const KnobGeometry& geometry, int frame);
    static void drawDots (juce::Graphics& g, const KnobGeometry& geometry, juce::Point<float> centre, int litDot);
    static void drawCap (juce::Graphics& g, juce::Point<float> centre, float radius, float angle);
    static void drawGrips (juce::Graphics& g, juce::Point<float> centre, float radius, float angle);
};
