/*
 * Paints the whole fixed front-panel artwork into one image at design-grid size. drawBackground
 * calls the drawing steps in a set order, and each step paints over what came before, so that
 * order decides what lies on top. Rectangles come from PanelLayout. The knob, switch and section
 * lists with their captions and scale labels come from PanelPrinting. The small helpers below
 * centre text, measure it and place points on a circle for every step.
 */
#include "PanelPainter.h"

#include "KnobPainter.h"
#include "PanelFonts.h"
#include "controls/KnobGeometry.h"
#include "controls/KolvarGainMeter.h"

#include <cmath>

namespace
{
// plateTop and plateBottom are the two ends of the plate's vertical gradient. printWhite carries
// titles, captions and scale values, and printGrey the secondary labels and rules. railColour is
// both the header's dark end and the colour cut into the maker's mark.
const juce::Colour plateTop { 0xff2a2b2e };
const juce::Colour plateBottom { 0xff1c1d1f };
const juce::Colour railColour { 0xff121315 };
const juce::Colour printWhite { 0xffe9e6dc };
const juce::Colour printGrey { 0xffa6a49c };
const juce::Colour accentRed { 0xffe2392d };

constexpr float scaleTextHeight = 32.0f;
constexpr float captionHeight = 34.0f;
constexpr float titleHeight = 38.0f;
constexpr float titleY = 184.0f;

// Angles are in radians from the positive x axis and turn clockwise on screen, because y grows
// downward: centre (100, 100), radius 50 and angle pi/2 give (100, 150).
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre + juce::Point<float> (std::cos (angle), std::sin (angle)) * radius;
}

/** Draws one line of text centred on a point. */
void printCentred (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, const juce::Font& font,
                   juce::Colour colour)
{
    // Padding the measured width by one text height leaves slack on both sides, so the box is
    // never narrower than the string it centres.
    const auto width = font.getStringWidthFloat (text) + font.getHeight();
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (width, font.getHeight()).withCentre (centre),
                juce::Justification::centred, false);
}

float textWidth (const juce::String& text, const juce::Font& font) { return font.getStringWidthFloat (text); }

juce::Font captionFont() { return PanelFonts::get().bold (captionHeight).withExtraKerningFactor (0.08f); }

juce::Font scaleFont() { return PanelFonts::get().text (scaleTextHeight); }
} // namespace

juce::Image PanelPainter::drawBackground()
{
    // An RGB image has no alpha, so the result is opaque; the final true clears it before drawing.
    juce::Image image (juce::Image::RGB, PanelLayout::gridWidth, PanelLayout::gridHeight, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    drawPlate (g);
    drawHeader (g);
    drawLogos (g);
    drawSectionTitles (g);

    // Knob printing goes before the meter emblem and switch printing after it, so switch captions
    // and shadows lie over the badge wherever they overlap.
    for (const auto& knob : PanelPrinting::knobs())
        drawKnobPrinting (g, knob);

    drawMeterEmblem (g);

    for (const auto& panelSwitch : PanelPrinting::switches())
        drawSwitchPrinting (g, panelSwitch);

    drawSaturationSlot (g);
    return image;
}

void PanelPainter::drawPlate (juce::Graphics& g)
{
    const auto width = (float) PanelLayout::gridWidth;
    const auto height = (float) PanelLayout::gridHeight;

    g.setGradientFill ({ plateTop, 0.0f, (float) PanelLayout::headerHeight, plateBottom, 0.0f, height, false });
    g.fillAll();

    // A faint sheen across the middle of the plate.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.0f), 0.0f, 0.0f,
                                juce::Colours::white.withAlpha (0.0f), width, 0.0f, false);
    // The sheen is transparent at both side edges and rises to 2.5 percent white at 42 percent of
    // the width, a little left of centre.
    sheen.addColour (0.42, juce::Colours::white.withAlpha (0.025f));
    g.setGradientFill (sheen);
    g.fillRect (0.0f, (float) PanelLayout::headerHeight, width, height);

    // Bevel along the bottom edge.
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillRect (0.0f, height - 3.0f, width, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (0.0f, height - 5.0f, width, 2.0f);

    drawRackEar (g, 0.0f);
    drawRackEar (g, width - 52.0f);
}

void PanelPainter::drawRackEar (juce::Graphics& g, float left)
{
    const auto height = (float) PanelLayout::gridHeight;
    const juce::Rectangle<float> ear (left, 0.0f, 52.0f, height);

    g.setGradientFill (
        { juce::Colour (0xff333437), ear.getX(), 0.0f, juce::Colour (0xff26272a), ear.getRight(), 0.0f, false });
    g.fillRect (ear);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // left < 1 tells the left ear from the right, so the dark line and the highlight beside it
    // fall on the edge facing the plate. For the left ear they cover x 50 to 52 and 48 to 50; for
    // the right ear, 5244 to 5246 and 5246 to 5248.
    g.fillRect (left < 1.0f ? ear.getRight() - 2.0f : ear.getX(), 0.0f, 2.0f, height);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (left < 1.0f ? ear.getRight() - 4.0f : ear.getX() + 2.0f, 0.0f, 2.0f, height);

    for (const auto y : { 96.0f, 680.0f })
    {
        // Each ear gets two slots, at y 96 and 680. A corner size of 11, half the 22 width, gives
        // fully rounded ends.
        const auto slot = juce::Rectangle<float> (22.0f, 54.0f).withCentre ({ ear.getCentreX() - 1.0f, y });
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRoundedRectangle (slot.translated (0.0f, 2.0f), 11.0f);
        g.setColour (juce::Colour (0xff060606));
        g.fillRoundedRectangle (slot, 11.0f);
    }
}

void PanelPainter::drawHeader (juce::Graphics& g)
{
    // The rail runs between the ears, from x 52 to 5244 (5296 - 104 wide), over the header's full
    // height.
    const auto rail = juce::Rectangle<float> (52.0f, 0.0f, (float) PanelLayout::gridWidth - 104.0f,
                                              (float) PanelLayout::headerHeight);

    g.setGradientFill ({ juce::Colour (0xff17181a), 0.0f, 0.0f, railColour, 0.0f, rail.getBottom(), false });
    g.fillRect (rail);
    g.setColour (juce::Colours::black);
    g.fillRect (rail.getX(), rail.getBottom() - 4.0f, rail.getWidth(), 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.fillRect (rail.getX(), rail.getBottom(), rail.getWidth(), 2.0f);

    drawRecess (g, PanelLayout::presetBar().toFloat(), 4.0f);
    drawRecess (g, PanelLayout::hardwareSelector().toFloat(), 4.0f);
    drawRecess (g, PanelLayout::settingsButton().toFloat(), 4.0f);

    const auto labelFont = PanelFonts::get().bold (26.0f).withExtraKerningFactor (0.2f);
    g.setFont (labelFont);
    g.setColour (printGrey);
    // The label is right-aligned to end at x 2380, just left of the hardware selector's recess,
    // which starts at 2406 - 6 = 2400.
    g.drawText ("HARDWARE", juce::Rectangle<float> (2120.0f, 48.0f, 260.0f, 40.0f), juce::Justification::centredRight,
                false);
}

void PanelPainter::drawLogos (juce::Graphics& g)
{
    const auto& fonts = PanelFonts::get();

    // Maker: a red disc with a white bar, then the name.
    const juce::Point<float> mark (112.0f, 67.0f);
    g.setColour (accentRed);
    g.fillEllipse (juce::Rectangle<float> (56.0f, 56.0f).withCentre (mark));
    g.setColour (railColour);
    g.fillRoundedRectangle (juce::Rectangle<float> (10.0f, 34.0f).withCentre (mark.translated (-6.0f, 0.0f)), 3.0f);
    g.fillEllipse (juce::Rectangle<float> (22.0f, 22.0f).withCentre (mark.translated (4.0f, -6.0f)));
    g.setColour (accentRed);
    g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (mark.translated (4.0f, -6.0f)));

    g.setColour (printWhite);
    g.setFont (fonts.logo (48.0f).withExtraKerningFactor (0.1f));
    g.drawText ("PLOVENT", juce::Rectangle<float> (156.0f, 30.0f, 280.0f, 50.0f), juce::Justification::centredLeft,
                false);
    g.setColour (printGrey);
    g.setFont (fonts.bold (21.0f).withExtraKerningFactor (0.62f));
    g.drawText ("PRO AUDIO", juce::Rectangle<float> (158.0f, 80.0f, 280.0f, 26.0f), juce::Justification::centredLeft,
                false);

    // Product.
    const auto productFont = fonts.logo (80.0f).withExtraKerningFactor (0.12f);
    const auto secondFont = fonts.text (52.0f).withExtraKerningFactor (0.3f);
    // Both product words are laid out leftward from x 5200. The second word's box starts at 5200
    // minus its width, so its text ends there; the first word sits 28 further left. With widths
    // 300 and 400, the first box starts at 5200 - 300 - 400 - 28 = 4472.
    const auto right = 5200.0f;
    const auto secondWidth = textWidth ("CONTROL", secondFont);
    const auto productWidth = textWidth ("KOLVAR", productFont);

    g.setColour (accentRed);
    g.setFont (secondFont);
    g.drawText ("CONTROL", juce::Rectangle<float> (right - secondWidth, 32.0f, secondWidth + 20.0f, 60.0f),
                juce::Justification::centredLeft, false);
    g.setColour (printWhite);
    g.setFont (productFont);
    g.drawText ("KOLVAR",
                juce::Rectangle<float> (right - secondWidth - productWidth - 28.0f, 22.0f, productWidth + 30.0f, 80.0f),
                juce::Justification::centredLeft, false);

    g.setColour (printGrey);
    g.setFont (fonts.bold (21.0f).withExtraKerningFactor (0.62f));
    g.drawText ("ANALOG COMPRESSOR", juce::Rectangle<float> (right - 600.0f, 94.0f, 600.0f, 28.0f),
                juce::Justification::centredRight, false);
}

void PanelPainter::drawSectionTitles (juce::Graphics& g)
{
    const auto font = PanelFonts::get().bold (titleHeight).withExtraKerningFactor (0.22f);

    for (const auto& section : PanelPrinting::sections())
    {
        // The title is centred between the section's edges, with a 3-pixel rule on each side. For
        // a section from 100 to 900 and a 200-wide title, centreX is 500, and the rules run from
        // 126 to 372 and from 620 to 874.
        const auto centreX = (section.left + section.right) * 0.5f;
        const auto halfWidth = textWidth (section.title, font) * 0.5f;
        printCentred (g, section.title, { centreX, titleY }, font, printWhite);

        g.setColour (printGrey.withAlpha (0.55f));
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (section.left + 26.0f, titleY - 1.5f,
                                                                centreX - halfWidth - 28.0f, titleY + 1.5f));
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (centreX + halfWidth + 20.0f, titleY - 1.5f,
                                                                section.right - 26.0f, titleY + 1.5f));
    }
}

void PanelPainter::drawKnobPrinting (juce::Graphics& g, const PanelPrinting::Knob& knob)
{
    const auto& geometry = KnobGeometry::of (knob.placement.type);
    const auto centre = knob.placement.cell.toFloat().getCentre();
    const auto ringRadius = geometry.dotRadius * (float) geometry.frameWidth;

    // A dark seat under the cap, its lower rim catching the light.
    const auto seatRadius = KnobPainter::capRadiusFor (geometry) + 9.0f;
    const auto seat = juce::Rectangle<float> (seatRadius * 2.0f, seatRadius * 2.0f).withCentre (centre);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    // A faint copy 2.5 pixels lower shows below the dark seat as its lit lower rim.
    g.fillEllipse (seat.translated (0.0f, 2.5f));
    g.setColour (juce::Colour (0xff111214));
    g.fillEllipse (seat);

    const auto font = scaleFont();

    for (const auto& label : knob.labels)
    {
        // reach is how far the label's box extends from its centre along the label's angle, with
        // 0.36 of the text height (11.52 for 32) as the vertical half-extent. At angle 0 a 40-wide
        // label reaches 20; straight below, it reaches 11.52. Adding reach to the ring, the dot
        // radius and a 9-pixel gap keeps each label's near edge about the same distance outside
        // the dots at any angle.
        const auto halfWidth = textWidth (label.text, font) * 0.5f;
        const auto halfHeight = scaleTextHeight * 0.36f;
        const auto reach =
            halfWidth * std::abs (std::cos (label.angle)) + halfHeight * std::abs (std::sin (label.angle));
        const auto distance = ringRadius + KnobPainter::dotRadiusFor (geometry) + 9.0f + reach;
        printCentred (g, label.text, onCircle (centre, distance, label.angle), font, printWhite);
    }

    printCentred (g, knob.caption, { centre.x, knob.captionY }, captionFont(), printWhite);
}

void PanelPainter::drawSwitchPrinting (juce::Graphics& g, const PanelPrinting::Switch& panelSwitch)
{
    const auto cell = panelSwitch.placement.cell.toFloat();
    const auto centre = cell.getCentre();

    // Big switches get only a caption at the fixed y 604, with no shadow.
    if (panelSwitch.placement.big)
    {
        printCentred (g, panelSwitch.caption, { centre.x, 604.0f }, captionFont(), printWhite);
        return;
    }

    // A soft shadow round the switch collar.
    g.setGradientFill ({ juce::Colours::black.withAlpha (0.5f), centre, juce::Colours::black.withAlpha (0.0f),
                         centre.translated (66.0f, 0.0f), true });
    g.fillEllipse (juce::Rectangle<float> (132.0f, 132.0f).withCentre (centre));

    // Cells whose bottom reaches 690 or more share the lower caption line. Others print 86 below
    // the centre, so a switch centred at y 300 is captioned at 386.
    const auto captionY = cell.getBottom() >= 690.0f ? PanelPrinting::lowerCaptionY : centre.y + 86.0f;
    printCentred (g, panelSwitch.caption, { centre.x, captionY }, captionFont(), printWhite);
}

void PanelPainter::drawMeterEmblem (juce::Graphics& g)
{
    const auto area = PanelLayout::meter().toFloat();
    // The meter area spans x 2406 to 3130, so the badge centre is (2768, 464). A 200 radius puts
    // the badge from y 264 to 664.
    const auto centre = juce::Point<float> (area.getCentreX(), 464.0f);
    const auto ringRadius = 200.0f;

    // The badge round the hard-bypass switch.
    g.setGradientFill (
        { juce::Colour (0xff141517), centre, juce::Colour (0xff1f2022), centre.translated (ringRadius, 0.0f), true });
    g.fillEllipse (juce::Rectangle<float> (ringRadius * 2.0f, ringRadius * 2.0f).withCentre (centre));
    g.setGradientFill ({ juce::Colours::black, centre.x, centre.y - ringRadius, juce::Colour (0xff4a4b4f), centre.x,
                         centre.y + ringRadius, false });
    g.drawEllipse (juce::Rectangle<float> (ringRadius * 2.0f, ringRadius * 2.0f).withCentre (centre), 8.0f);
    g.setColour (printGrey.withAlpha (0.5f));
    g.drawEllipse (juce::Rectangle<float> (ringRadius * 2.0f - 30.0f, ringRadius * 2.0f - 30.0f).withCentre (centre),
                   1.5f);

    // Lamp sockets, ticks and gain-reduction figures on both arcs.
    const juce::StringArray figures { "1", "2", "3", "4", "5", "6", "7", "8", "10", "12", "16", "20" };
    const auto& spots = KolvarGainMeter::getLedSpots();
    const auto figureFont = PanelFonts::get().text (25.0f);

    for (size_t i = 0; i < spots.size(); ++i)
    {
        // Spot coordinates, shifted by 3, are scaled by 724 / 181 = 4 across and 476 / 119 = 4
        // down, so a spot at (0, 0) lands at (2418, 238).
        const auto leftX = area.getX() + (spots[i].x + 3.0f) / 181.0f * area.getWidth();
        const auto y = area.getY() + (spots[i].y + 3.0f) / 119.0f * area.getHeight();

        // The second x mirrors the first about the area's vertical centre: a lamp 12 in from the
        // left edge gets a twin 12 in from the right.
        for (const auto x : { leftX, area.getRight() - (leftX - area.getX()) })
        {
            const juce::Point<float> lamp (x, y);
            // inward is the unit vector from the lamp toward the badge centre. The tick runs from
            // 27 to 37 pixels along it, and the figure is centred 57 along.
            const auto inward = (centre - lamp) / centre.getDistanceFrom (lamp);

            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.fillEllipse (juce::Rectangle<float> (44.0f, 44.0f).withCentre (lamp));
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.drawEllipse (juce::Rectangle<float> (46.0f, 46.0f).withCentre (lamp.translated (0.0f, 1.0f)), 1.5f);

            g.setColour (printGrey);
            g.drawLine ({ lamp + inward * 27.0f, lamp + inward * 37.0f }, 3.0f);
            printCentred (g, figures[(int) i], lamp + inward * 57.0f, figureFont, printWhite);
        }
    }

    const auto legendFont = PanelFonts::get().bold (25.0f).withExtraKerningFactor (0.3f);
    // The legend sits at y 238, above the badge top at 264, and the unit at 690, below the badge
    // bottom at 664.
    printCentred (g, "GAIN REDUCTION", { centre.x, 238.0f }, legendFont, printGrey);
    printCentred (g, "dB", { centre.x, 690.0f }, PanelFonts::get().bold (27.0f), printGrey);
}

void PanelPainter::drawSaturationSlot (juce::Graphics& g)
{
    const auto box = PanelLayout::saturationBox().toFloat();
    drawRecess (g, box, 3.0f);
    printCentred (g, PanelPrinting::saturationBoxCaption, { box.getCentreX(), PanelPrinting::lowerCaptionY },
                  captionFont(), printWhite);
}

void PanelPainter::drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    // The surround is 6 pixels wider on each side, with corners 4 larger. For the preset bar (544,
    // 28, 1200, 80) it spans (538, 22, 1212, 92).
    const auto outer = area.expanded (6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    // Three layers: a faint copy 2 pixels lower for a lit lip, the near-black surround over it,
    // then the flat grey face over exactly the area, leaving a 6-pixel dark border.
    g.fillRoundedRectangle (outer.translated (0.0f, 2.0f), cornerSize + 4.0f);
    g.setColour (juce::Colour (0xff050506));
    g.fillRoundedRectangle (outer, cornerSize + 4.0f);
    g.setColour (juce::Colour (0xff4d4d4d));
    g.fillRect (area);
}
