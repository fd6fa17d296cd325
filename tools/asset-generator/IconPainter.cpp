/*
 * Draws small menu images with JUCE graphics; every function returns a newly made image.
 * drawDropDownBar paints over a drawBar result. drawDropDownBar and drawArrow both get their shape
 * from makeTriangle, which turns a rectangle and a Direction into a triangle path. drawLetter
 * needs the bold typeface from PanelFonts, and folderSvg returns fixed text.
 */
#include "IconPainter.h"

#include "PanelFonts.h"

juce::Image IconPainter::drawBar (int width, int height, juce::Colour colour)
{
    // An opaque RGB image; the following clear fills every pixel, so it isn't cleared at creation.
    juce::Image image (juce::Image::RGB, width, height, false);
    image.clear (image.getBounds(), colour);
    return image;
}

juce::Image IconPainter::drawDropDownBar (int width, int height, juce::Colour ground, Direction direction)
{
    auto image = drawBar (width, height, ground);
    juce::Graphics g (image);
    // The arrow square is 80% of the height, flush with the right edge and 10% down, so it is
    // centred vertically. At height 20 the square is 16 px, and reducing it by 4.8 on each side
    // leaves a 6.4 px triangle.
    const auto zone = (float) height * 0.8f;
    const auto area = juce::Rectangle<float> ((float) width - zone, (float) height * 0.1f, zone, zone);
    g.setColour (juce::Colour (0xffd9d9d9));
    g.fillPath (makeTriangle (area.reduced (zone * 0.3f), direction));
    return image;
}

juce::Image IconPainter::drawLetter (int width, int height, const juce::String& letter)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    // The glyph height is 90% of the tile, centred both ways; drawText with false does not use an
    // ellipsis.
    g.setFont (PanelFonts::get().bold ((float) height * 0.9f));
    g.drawText (letter, image.getBounds(), juce::Justification::centred, false);
    return image;
}

juce::Image IconPainter::drawArrow (int width, int height, juce::Colour colour, Direction direction)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    // The triangle's square is 56% of the shorter side, centred. A 40 x 30 tile gives a 16.8 px
    // square.
    const auto side = (float) juce::jmin (width, height) * 0.56f;
    g.setColour (colour);
    g.fillPath (makeTriangle (image.getBounds().toFloat().withSizeKeepingCentre (side, side), direction));
    return image;
}

juce::String IconPainter::folderSvg()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\">"
           "<!-- Kolvar Control menu folder glyph. Drawn for Plovent Pro Audio; part of this product's own "
           "artwork. -->"
           "<path fill=\"#FFFFFF\" d=\"M64 64h136c15 0 29 7 38 18l30 30h180c35 0 64 29 64 64v240c0 35-29 64-64 64H64"
           "c-35 0-64-29-64-64V128c0-35 29-64 64-64z\"/></svg>\n";
}

juce::Path IconPainter::makeTriangle (juce::Rectangle<float> area, Direction direction)
{
    juce::Path path;

    // Down puts the apex at the bottom centre. Any other value points right, with the apex at the
    // middle of the right edge.
    if (direction == Direction::down)
        path.addTriangle (area.getTopLeft(), area.getTopRight(), { area.getCentreX(), area.getBottom() });
    else
        path.addTriangle (area.getTopLeft(), area.getBottomLeft(), { area.getRight(), area.getCentreY() });

    return path;
}
