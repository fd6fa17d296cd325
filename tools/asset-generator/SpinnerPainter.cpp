/*
 * Renders the spinner's 36 frames of 512 by 512, stacked top to bottom in one transparent strip
 * 18432 pixels tall. drawStrip clips to each frame and shifts the origin, so drawFrame works
 * around the frame-local centre (256, 256).
 */
#include "SpinnerPainter.h"

#include <cmath>

namespace
{
void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float start, float length, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, start, start + length, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

juce::Image SpinnerPainter::drawStrip()
{
    juce::Image strip (juce::Image::ARGB, frameSize, frameSize * numFrames, true);
    juce::Graphics g (strip);

    for (int frame = 0; frame < numFrames; ++frame)
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, frame * frameSize, frameSize, frameSize);
        g.setOrigin (0, frame * frameSize);
        drawFrame (g, frame);
    }

    return strip;
}

void SpinnerPainter::drawFrame (juce::Graphics& g, int frame)
{
    using Maths = juce::MathConstants<float>;
    const juce::Point<float> centre (frameSize * 0.5f, frameSize * 0.5f);
    const auto phase = Maths::twoPi * (float) frame / (float) numFrames;
    const auto outer = 176.0f;
    const auto inner = 150.0f;

    g.setColour (juce::Colours::white.withAlpha (0.14f));
    g.drawEllipse (juce::Rectangle<float> (outer * 2.0f, outer * 2.0f).withCentre (centre), 5.0f);
    g.drawEllipse (juce::Rectangle<float> (inner * 2.0f, inner * 2.0f).withCentre (centre), 5.0f);

    // breathing swings from 0 to 1 twice per loop. The blue length runs from 0.35 pi to 0.65 pi
    // and the red the other way, so together they always span pi.
    const auto breathing = 0.5f + 0.5f * std::sin (phase * 2.0f);
    const auto blueLength = Maths::pi * (0.35f + 0.3f * breathing);
    const auto redLength = Maths::pi * (0.65f - 0.3f * breathing);

    g.setColour (juce::Colour (0xff2f9bff));
    strokeArc (g, centre, outer, phase, blueLength, 11.0f);
    g.setColour (juce::Colour (0xffff3b2f));
    // The red arc starts at minus twice the phase, turning the other way at double speed. At frame
    // 36 both start angles would be whole turns, so the loop closes on frame 0.
    strokeArc (g, centre, inner, -2.0f * phase, redLength, 11.0f);
}
