#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws the small menu and icon images: flat bars, drop-down bars with their arrow,
    letters and arrow triangles, and writes the folder glyph as SVG. */
class IconPainter
{
public:
    enum class Direction
    {
        right,
        down
    };

    /** A flat bar of one colour (an opaque image). */
    static juce::Image drawBar (int width, int height, juce::Colour colour);

    /** A drop-down bar: the given ground with a light grey triangle near its right end. */
    static juce::Image drawDropDownBar (int width, int height, juce::Colour ground, Direction direction);

    /** A letter centred in a transparent tile. */
    static juce::Image drawLetter (int width, int height, const juce::String& letter);

    /** A filled triangle centred in a transparent tile. */
    static juce::Image drawArrow (int width, int height, juce::Colour colour, Direction direction);

    /** The folder glyph of the menus: an SVG document, view box 0 0 512 512, one white path. */
    static juce::String folderSvg();

private:
    static juce::Path makeTriangle (juce::Rectangle<float> area, Direction direction);
};
