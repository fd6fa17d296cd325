/*
 * Paints a push switch seen from above as layered shapes on a transparent square: an optional
 * coloured glow, a dark collar, the cap's shadow, then the cap with its dish, rim and sheen. Every
 * measure is given for a 150 pixel canvas and scaled by size / 150. The round and square forms
 * differ only in shape and a few sizes. The state picks the cap's colours, whether it glows and
 * how low a pressed cap sits.
 */
#include "ButtonPainter.h"

namespace
{
const juce::Colour glowRed { 0xffff3020 };
const juce::Colour glowBlue { 0xff2c95ff };

struct CapColours
{
    juce::Colour top, bottom, rim;
};

// Off, and any value not named in the switch, falls through to the light grey colours.
CapColours capColours (ButtonPainter::State state)
{
    switch (state)
    {
        case ButtonPainter::State::down:
            return { juce::Colour (0xff9c9d9f), juce::Colour (0xff5f6063), juce::Colour (0xff3a3b3d) };
        case ButtonPainter::State::on:
            return { juce::Colour (0xffff7a62), juce::Colour (0xffb3150b), juce::Colour (0xff6e0a05) };
        case ButtonPainter::State::onBlue:
            return { juce::Colour (0xff8fd4ff), juce::Colour (0xff0f5fb8), juce::Colour (0xff07305e) };
        case ButtonPainter::State::off:
            break;
    }

    return { juce::Colour (0xffdcdcda), juce::Colour (0xff9a9b9c), juce::Colour (0xff55565a) };
}
} // namespace

juce::Image ButtonPainter::drawRound (int size, State state) { return draw (size, state, false); }

juce::Image ButtonPainter::drawSquare (int size, State state) { return draw (size, state, true); }

juce::Image ButtonPainter::draw (int size, State state, bool square)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);

    // Sizes are given for 150 pixels: at 350, unit is about 2.33, so a square collar's half size
    // is 50 × 2.33 ≈ 116.7.
    const auto unit = (float) size / 150.0f;
    const juce::Point<float> centre ((float) size * 0.5f, (float) size * 0.5f);
    const auto collarHalf = (square ? 50.0f : 53.0f) * unit;
    const auto pressed = state == State::down;
    // A pressed cap is 3 % smaller.
    const auto capHalf = (square ? 42.0f : 43.0f) * unit * (pressed ? 0.97f : 1.0f);

    // The glow is drawn first so the collar and cap cover its middle, leaving a ring of light
    // around them.
    if (state == State::on || state == State::onBlue)
        drawGlow (g, centre, (square ? 72.0f : 74.0f) * unit, state == State::on ? glowRed : glowBlue);

    // Collar: a dark ring sunk into the panel.
    const auto collar = makeShape (centre, collarHalf, square);
    // Shaded from near black at the top to dark grey at the bottom, so the collar reads as sunk.
    g.setGradientFill ({ juce::Colour (0xff050505), centre.x, centre.y - collarHalf, juce::Colour (0xff3b3c3f),
                         centre.x, centre.y + collarHalf, false });
    g.fillPath (collar);
    g.setColour (juce::Colours::black);
    g.strokePath (collar, juce::PathStrokeType (1.5f * unit));

    // The cap's shadow inside the collar; a pressed cap sits lower and casts less.
    const auto shadowDrop = (pressed ? 0.8f : 2.6f) * unit;
    g.setColour (juce::Colours::black.withAlpha (pressed ? 0.45f : 0.8f));
    // The shadow is the cap's shape 1.5 units larger and pushed down. It is painted before the
    // cap, so mostly its lower edge shows.
    g.fillPath (makeShape (centre.translated (0.0f, shadowDrop), capHalf + 1.5f * unit, square));

    const auto cap = makeShape (centre, capHalf, square);
    drawCap (g, cap, cap.getBounds(), state);
    return image;
}

juce::Path ButtonPainter::makeShape (juce::Point<float> centre, float halfSize, bool square)
{
    juce::Path path;
    // The square's corner radius is 22 % of the half size.
    const auto bounds = juce::Rectangle<float> (halfSize * 2.0f, halfSize * 2.0f).withCentre (centre);

    if (square)
        path.addRoundedRectangle (bounds, halfSize * 0.22f);
    else
        path.addEllipse (bounds);

    return path;
}

void ButtonPainter::drawGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
{
    // Radial: alpha is 0.6 at the centre, 0.42 at 55 % of the radius, 0.12 at 80 % and 0 at the
    // edge.
    juce::ColourGradient glow (colour.withAlpha (0.6f), centre, colour.withAlpha (0.0f),
                               centre.translated (radius, 0.0f), true);
    glow.addColour (0.55, colour.withAlpha (0.42f));
    glow.addColour (0.8, colour.withAlpha (0.12f));
    g.setGradientFill (glow);
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

void ButtonPainter::drawCap (juce::Graphics& g, const juce::Path& cap, juce::Rectangle<float> bounds, State state)
{
    const auto colours = capColours (state);
    const auto lit = state == State::on || state == State::onBlue;
    // A lit cap is shaded radially from a point just above its centre, as if lit from inside; an
    // unlit cap runs from top to bottom.
    const auto centre = bounds.getCentre();

    if (lit)
        g.setGradientFill ({ colours.top, centre.translated (0.0f, -bounds.getHeight() * 0.12f), colours.bottom,
                             centre.translated (bounds.getWidth() * 0.62f, 0.0f), true });
    else
        g.setGradientFill (
            { colours.top, centre.x, bounds.getY(), colours.bottom, centre.x, bounds.getBottom(), false });

    g.fillPath (cap);

    // A soft dish in the middle of the cap.
    const auto dish = bounds.reduced (bounds.getWidth() * 0.14f);
    // The dish is the cap's own path scaled about its centre by 72 %, since 14 % of the width
    // comes off each side: a round cap 86 pixels wide gives a dish about 62 pixels wide.
    juce::Path inner (cap);
    inner.applyTransform (juce::AffineTransform::scale (dish.getWidth() / bounds.getWidth(),
                                                        dish.getHeight() / bounds.getHeight(), centre.x, centre.y));
    g.setGradientFill ({ juce::Colours::black.withAlpha (lit ? 0.08f : 0.14f), centre.x, dish.getY(),
                         juce::Colours::white.withAlpha (lit ? 0.18f : 0.22f), centre.x, dish.getBottom(), false });
    g.fillPath (inner);

    // Rim and top sheen.
    g.setColour (colours.rim);
    g.strokePath (cap, juce::PathStrokeType (bounds.getWidth() * 0.02f));
    // The sheen is an ellipse 60 % as wide and 26 % as tall as the cap, centred 28 % of its height
    // above the centre, fading from white to clear downward.
    const auto sheen = juce::Rectangle<float> (bounds.getWidth() * 0.6f, bounds.getHeight() * 0.26f)
                           .withCentre (centre.translated (0.0f, -bounds.getHeight() * 0.28f));
    g.setGradientFill ({ juce::Colours::white.withAlpha (lit ? 0.55f : 0.5f), centre.x, sheen.getY(),
                         juce::Colours::white.withAlpha (0.0f), centre.x, sheen.getBottom(), false });
    g.fillEllipse (sheen);
}
