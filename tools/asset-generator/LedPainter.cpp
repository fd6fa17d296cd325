/*
 * Paints a single 60 x 60 lamp tile for one of three states. Lit states first get a fading halo.
 * Every state then gets a dark bezel, a lens and a glass reflection, each painted over the layer
 * before. The off state uses its own dull lens gradient, and its halo is skipped.
 */
#include "LedPainter.h"

juce::Image LedPainter::draw (State state)
{
    constexpr int size = 60;
    constexpr float lampRadius = 14.0f;
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);

    const juce::Point<float> centre (size * 0.5f, size * 0.5f);
    // Gives a square of the given radius centred in the tile, for each round layer.
    const auto circle = [&] (float radius)
    {
        return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    };

    const auto lit = state != State::off;
    // The core colour is used only by lit lenses, so its value for the off state is never drawn.
    const auto core = state == State::red ? juce::Colour (0xffffb3a6) : juce::Colour (0xffe6f7ff);
    const auto body = state == State::red    ? juce::Colour (0xffff2a1a)
                      : state == State::blue ? juce::Colour (0xff59b8ff)
                                             : juce::Colour (0xff3a3b3e);

    if (lit)
    {
        // A halo radius of 29 nearly fills the 30 px half-tile. It fades from 0.7 alpha at the
        // centre through 0.35 midway to nothing.
        juce::ColourGradient glow (body.withAlpha (0.7f), centre, body.withAlpha (0.0f),
                                   centre.translated (29.0f, 0.0f), true);
        glow.addColour (0.5, body.withAlpha (0.35f));
        g.setGradientFill (glow);
        g.fillEllipse (circle (29.0f));
    }

    // Bezel.
    g.setGradientFill ({ juce::Colour (0xff000000), centre.x, centre.y - 16.0f, juce::Colour (0xff4a4b4e), centre.x,
                         centre.y + 16.0f, false });
    // The bezel radius is 16.5 against the lens's 14, which leaves a 2.5 px dark ring showing
    // around the lens.
    g.fillEllipse (circle (lampRadius + 2.5f));

    // Lens.
    if (lit)
        g.setGradientFill (
            { core, centre.translated (0.0f, -2.0f), body.darker (0.5f), centre.translated (lampRadius, 0.0f), true });
    else
        g.setGradientFill ({ juce::Colour (0xff55575a), centre.translated (-3.0f, -4.0f), juce::Colour (0xff1c1d1f),
                             centre.translated (lampRadius, 0.0f), true });

    g.fillEllipse (circle (lampRadius));

    // Reflection on the glass.
    const auto reflection = juce::Rectangle<float> (14.0f, 7.0f).withCentre (centre.translated (-1.5f, -7.0f));
    // The reflection fades from top to bottom and is brighter on a lit lamp than an unlit one.
    g.setGradientFill ({ juce::Colours::white.withAlpha (lit ? 0.6f : 0.35f), reflection.getCentreX(),
                         reflection.getY(), juce::Colours::white.withAlpha (0.0f), reflection.getCentreX(),
                         reflection.getBottom(), false });
    g.fillEllipse (reflection);
    return image;
}
