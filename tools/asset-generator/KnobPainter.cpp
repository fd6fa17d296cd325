/*
 * Paints knob filmstrips. drawStrip makes one transparent image frameHeight × numFrames tall and
 * gives each frame its own clip and origin, so drawFrame can paint as if at (0, 0). Each frame
 * first draws the ring of step dots with at most one lit, then the cap turned to that frame's
 * angle over them. capAngleForFrame and litDotForFrame map a frame index to an angle and a dot,
 * using only the KnobGeometry of the kind.
 */
#include "KnobPainter.h"

#include <cmath>

namespace
{
const juce::Colour dotGrey { 0xff6f7072 };
const juce::Colour dotRed { 0xffff3b2f };

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre + juce::Point<float> (std::cos (angle), std::sin (angle)) * radius;
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

juce::ColourGradient verticalGradient (juce::Colour top, juce::Colour bottom, juce::Point<float> centre, float radius)
{
    return { top, centre.x, centre.y - radius, bottom, centre.x, centre.y + radius, false };
}
} // namespace

juce::Image KnobPainter::drawStrip (KnobType type)
{
    const auto& geometry = KnobGeometry::of (type);
    juce::Image strip (juce::Image::ARGB, geometry.frameWidth, geometry.frameHeight * geometry.numFrames, true);
    juce::Graphics g (strip);

    for (int frame = 0; frame < geometry.numFrames; ++frame)
    {
        // Restores the clip and origin after each frame. setOrigin is relative, so without this
        // the offsets would add up and the clips would intersect to nothing.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, frame * geometry.frameHeight, geometry.frameWidth, geometry.frameHeight);
        g.setOrigin (0, frame * geometry.frameHeight);
        drawFrame (g, geometry, frame);
    }

    return strip;
}

float KnobPainter::capAngleForFrame (const KnobGeometry& geometry, int frame)
{
    // With one frame per dot, every frame points exactly at its dot.
    if (geometry.numFrames == geometry.numDots)
        return geometry.getDotAngle (frame);

    // Otherwise the frames are spread evenly from the first dot to the last, so this branch needs
    // at least two frames. With 7 dots and 128 frames, frame 64 sits at 6 × spacing × 64 / 127
    // past the first dot.
    const auto sweep = geometry.dotSpacing * (float) (geometry.numDots - 1);
    return geometry.firstDotAngle + sweep * (float) frame / (float) (geometry.numFrames - 1);
}

int KnobPainter::litDotForFrame (const KnobGeometry& geometry, int frame)
{
    // The makeup knob's first frame lights nothing; this matches isDotPrinted, which leaves out
    // its first dot.
    if (geometry.type == KnobType::LargeMakeup && frame == 0)
        return -1;

    // Rounds to the nearest dot and clamps to the ring. A cap 2.4 spacings past the first dot
    // lights dot 2.
    const auto turned = capAngleForFrame (geometry, frame) - geometry.firstDotAngle;
    return juce::jlimit (0, geometry.numDots - 1, juce::roundToInt (turned / geometry.dotSpacing));
}

// A 330 px wide frame gives dots of about 7.6 px radius.
float KnobPainter::dotRadiusFor (const KnobGeometry& geometry) { return (float) geometry.frameWidth * 0.023f; }

float KnobPainter::capRadiusFor (const KnobGeometry& geometry)
{
    // Frames 360 px high get the larger cap ratio: a 360 px wide frame gives a radius of 109.8 px.
    return (float) geometry.frameWidth * (geometry.frameHeight == 360 ? 0.305f : 0.285f);
}

bool KnobPainter::isDotPrinted (const KnobGeometry& geometry, int dotIndex)
{
    return !(geometry.type == KnobType::LargeMakeup && dotIndex == 0);
}

void KnobPainter::drawFrame (juce::Graphics& g, const KnobGeometry& geometry, int frame)
{
    const juce::Point<float> centre ((float) geometry.frameWidth * 0.5f, (float) geometry.frameHeight * 0.5f);
    drawDots (g, geometry, centre, litDotForFrame (geometry, frame));
    drawCap (g, centre, capRadiusFor (geometry), capAngleForFrame (geometry, frame));
}

void KnobPainter::drawDots (juce::Graphics& g, const KnobGeometry& geometry, juce::Point<float> centre, int litDot)
{
    // geometry.dotRadius is the ring's radius as a fraction of frame width; dotRadiusFor gives the
    // size of each dot.
    const auto ringRadius = geometry.dotRadius * (float) geometry.frameWidth;
    const auto dotSize = dotRadiusFor (geometry);

    for (int i = 0; i < geometry.numDots; ++i)
    {
        if (!isDotPrinted (geometry, i))
            continue;

        const auto position = onCircle (centre, ringRadius, geometry.getDotAngle (i));

        // A lit dot is a soft red halo 2.4 dot radii wide, a solid red dot slightly larger than an
        // unlit one, and a small pale highlight set a little above centre.
        if (i == litDot)
        {
            g.setGradientFill ({ dotRed.withAlpha (0.5f), position, dotRed.withAlpha (0.0f),
                                 position.translated (dotSize * 2.4f, 0.0f), true });
            fillCircle (g, position, dotSize * 2.4f);
            g.setColour (dotRed);
            fillCircle (g, position, dotSize * 1.1f);
            g.setColour (juce::Colour (0xffffb4a8));
            fillCircle (g, position.translated (0.0f, -dotSize * 0.15f), dotSize * 0.5f);
            continue;
        }

        g.setColour (dotGrey);
        fillCircle (g, position, dotSize);
    }
}

void KnobPainter::drawCap (juce::Graphics& g, juce::Point<float> centre, float radius, float angle)
{
    // Skirt.
    g.setGradientFill (verticalGradient (juce::Colour (0xffa9aaac), juce::Colour (0xff3e3f42), centre, radius));
    // The skirt gradient runs from the cap's top edge to its bottom edge, so the shading is the
    // same in every frame.
    fillCircle (g, centre, radius);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), radius * 0.02f);

    // The grips turn with the pointer angle. They are painted over the skirt and under the face
    // and the sheen.
    drawGrips (g, centre, radius, angle);

    // Top face: a shallow dish, lit from above, with an edge catching the light.
    const auto faceRadius = radius * 0.66f;
    g.setGradientFill (verticalGradient (juce::Colour (0xff8d8e91), juce::Colour (0xffc4c5c7), centre, faceRadius));
    fillCircle (g, centre, faceRadius);
    g.setGradientFill (verticalGradient (juce::Colours::black.withAlpha (0.5f), juce::Colours::white.withAlpha (0.6f),
                                         centre, faceRadius));
    g.drawEllipse (juce::Rectangle<float> (faceRadius * 2.0f, faceRadius * 2.0f).withCentre (centre), radius * 0.03f);

    // Painted pointer line.
    const auto inner = onCircle (centre, radius * 0.2f, angle);
    const auto outer = onCircle (centre, radius * 0.93f, angle);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // The shadow line is drawn first, slightly wider and 2% of the radius lower, so the pale
    // pointer above it appears raised.
    g.drawLine ({ inner.translated (0.0f, radius * 0.02f), outer.translated (0.0f, radius * 0.02f) }, radius * 0.1f);
    g.setColour (juce::Colour (0xfff4f4f0));
    g.drawLine ({ inner, outer }, radius * 0.075f);

    // Sheen across the upper skirt; it stays put while the cap turns.
    const auto sheen =
        juce::Rectangle<float> (radius * 1.3f, radius * 0.5f).withCentre (centre.translated (0.0f, -radius * 0.7f));
    g.setGradientFill (verticalGradient (juce::Colours::white.withAlpha (0.22f), juce::Colours::white.withAlpha (0.0f),
                                         sheen.getCentre(), sheen.getHeight() * 0.5f));
    g.fillEllipse (sheen);
}

void KnobPainter::drawGrips (juce::Graphics& g, juce::Point<float> centre, float radius, float angle)
{
    constexpr int numGrips = 10;
    const auto length = radius * 0.3f;
    const auto width = radius * 0.2f;

    for (int i = 0; i < numGrips; ++i)
    {
        // Ten grips 36° apart, offset by half a step. The pointer therefore always falls midway
        // between two grips, at angle + 18° and angle − 18°.
        const auto gripAngle = angle + juce::MathConstants<float>::twoPi * ((float) i + 0.5f) / (float) numGrips;
        const auto middle = onCircle (centre, radius * 0.83f, gripAngle);

        juce::Path grip;
        grip.addRoundedRectangle (juce::Rectangle<float> (length, width).withCentre (middle), width * 0.5f);
        // Rotating about the grip's own middle makes its long side run outward from the centre.
        grip.applyTransform (juce::AffineTransform::rotation (gripAngle, middle.x, middle.y));

        // A recess is dark at its upper wall and lighter towards its lower one.
        g.setGradientFill (verticalGradient (juce::Colour (0xff141416), juce::Colour (0xff47484b), middle, width));
        g.fillPath (grip);
    }
}
