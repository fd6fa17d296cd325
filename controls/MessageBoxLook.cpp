#include "controls/MessageBoxLook.h"

#include <typeinfo>

namespace
{
// Left of the text, which the box starts this far in, and level with the title.
constexpr float iconColumnWidth = 80.0f;
constexpr float iconTop = 30.0f;
constexpr float iconSize = 52.0f;

const juce::Colour warningColour { 0x66ff2a00 };
const juce::Colour infoColour = juce::Colour (0xff00b0b9).withAlpha (0.4f);

/** The icon's shape with its sign cut out of it. */
juce::Path makeIcon (juce::MessageBoxIconType type, juce::Rectangle<float> area)
{
    juce::Path icon;
    char sign = '!';

    if (type == juce::MessageBoxIconType::WarningIcon)
    {
        icon.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(),
                          area.getBottom());
        icon = icon.createPathWithRoundedCorners (5.0f);
    }
    else
    {
        icon.addEllipse (area);
        sign = type == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
    }

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText ({ area.getHeight() * 0.9f, juce::Font::bold }, juce::String::charToString (sign), area.getX(),
                          area.getY(), area.getWidth(), area.getHeight(), juce::Justification::centred, false);
    glyphs.createPath (icon);
    icon.setUsingNonZeroWinding (false);
    return icon;
}

/** Centred in the column left of the text, level with the title. */
juce::Rectangle<float> getIconArea (juce::Rectangle<int> boxBounds)
{
    const auto x = (float) boxBounds.getX() + (iconColumnWidth - iconSize) * 0.5f;
    return { x, (float) boxBounds.getY() + iconTop, iconSize, iconSize };
}
} // namespace

void MessageBoxLook::drawAlertBox (juce::Graphics& g, juce::AlertWindow& box, const juce::Rectangle<int>& textArea,
                                   juce::TextLayout& textLayout)
{
    if (box.getAlertType() == juce::MessageBoxIconType::NoIcon)
    {
        juce::LookAndFeel_V4::drawAlertBox (g, box, textArea, textLayout);
        return;
    }

    // As the library draws the box and its text, but the icon inside it.
    constexpr float cornerSize = 4.0f;
    g.setColour (box.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (box.getLocalBounds().toFloat(), cornerSize, 2.0f);

    const auto bounds = box.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);
    g.setColour (box.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    const auto type = box.getAlertType();
    g.setColour (type == juce::MessageBoxIconType::WarningIcon ? warningColour : infoColour);
    g.fillPath (makeIcon (type, getIconArea (bounds)));

    g.setColour (box.findColour (juce::AlertWindow::textColourId));
    const auto left = bounds.getX() + (int) iconColumnWidth;
    textLayout.draw (g, juce::Rectangle<int> (left, (int) iconTop, bounds.getWidth(),
                                              bounds.getHeight() - getAlertWindowButtonHeight() - 20)
                            .toFloat());
}

void MessageBoxLook::useForMessageBoxes()
{
    // Lives as long as the process: the library lets go of its default look when it shuts down.
    static MessageBoxLook look;
    const auto& current = juce::LookAndFeel::getDefaultLookAndFeel();

    // The library's own default is a plain LookAndFeel_V4; any other was chosen on purpose.
    if (&current != &look && typeid (current) == typeid (juce::LookAndFeel_V4))
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
}
