#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws the push switches seen from above: a dark collar holding a cap that is light grey when
    off, darker and lower while pressed, and glowing red or blue when on. */
class ButtonPainter
{
public:
    enum class State
    {
        off,
        down,
        on,
        onBlue
    };

    /** The round switch on a transparent square of the given size. */
    static juce::Image drawRound (int size, State state);

    /** The square hard-bypass switch on a transparent square of the given size. */
    static juce::Image drawSquare (int size, State state);

private:
    static juce::Image draw (int size, State state, bool square);
    static juce::Path makeShape (juce::Point<float> centre, float halfSize, bool square);
    static void drawGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour);
    static void drawCap (juce::Graphics& g, const juce::Path& cap, juce::Rectangle<float> bounds, State state);
};
