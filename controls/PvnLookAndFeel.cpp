/*
 * Draws the editor's controls flat: grey faces that lighten on hover and brighten when pressed.
 * Text sizes scale with the chosen editor width. Combo boxes get a drawn arrow, popup menus icons
 * and submenu arrows, and tooltips sit centred under the pointer. PvnRotarySlider knobs draw their
 * own frames, text editors inside alert windows keep the V4 background, and any other slider falls
 * back to LookAndFeel_V4.
 */
#include "controls/PvnLookAndFeel.h"

#include "controls/PvnDropDownBox.h"
#include "controls/PvnRotarySlider.h"
#include "settings/EditorSize.h"

const juce::Colour PvnLookAndFeel::face { 0xff4d4d4d };
const juce::Colour PvnLookAndFeel::hoverFace { 0xff757575 };
const juce::Colour PvnLookAndFeel::pressedFace { 0xffdedede };
const juce::Colour PvnLookAndFeel::tipText { 0xffd9d9d9 };

namespace
{
// Black at alpha 230 of 255, laid over a disabled combo box.
const juce::Colour disabledVeil { 0xe6000000 };

juce::Path makeTriangle (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path path;
    path.addTriangle (a, b, c);
    return path;
}
} // namespace

float PvnLookAndFeel::scaledFontHeight (float heightAtBaseWidth)
{
    // Example: a height of 12 stays 12 at the base width and becomes 24 at twice that width.
    return (float) getEditorSize().width * heightAtBaseWidth / (float) EditorSize::baseWidth;
}

void PvnLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Pressed takes priority over hover; the colour passed in is ignored.
    g.setColour (shouldDrawButtonAsDown ? pressedFace : shouldDrawButtonAsHighlighted ? hoverFace : face);
    g.fillRect (0, 0, button.getWidth(), button.getHeight());
}

void PvnLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The font is 40 % of the button's height.
    g.setFont (juce::Font ((float) button.getHeight() * 0.4f));
    g.setColour (
        button
            .findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
            .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // Example: a button 30 high and wider than that gets an indent of 3 above and below, a corner
    // size of 15, and side indents of 5, or 2 on a connected side.
    const auto yIndent = juce::roundToInt ((float) button.getHeight() * 0.1f);
    const auto cornerSize = juce::jmin (button.getWidth(), button.getHeight()) / 2;

    // Buttons lower than 5 pixels have no vertical indent, and then no side indents either.
    const auto sideIndent = [&] (bool connected)
    {
        const auto divisor = connected ? 2 * yIndent : yIndent;
        return divisor > 0 ? cornerSize / divisor : 0;
    };

    const auto leftIndent = sideIndent (button.isConnectedOnLeft());
    const auto rightIndent = sideIndent (button.isConnectedOnRight());
    const auto textWidth = button.getWidth() - leftIndent - rightIndent;

    // Nothing is drawn when the side indents use up the whole width.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, button.getHeight() - 2 * yIndent,
                          juce::Justification::centred, 2, 0.5f);
}

void PvnLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Fields inside alert windows keep the library's background, so message boxes look as the
    // library draws them.
    if (dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr)
    {
        juce::LookAndFeel_V4::fillTextEditorBackground (g, width, height, editor);
        return;
    }

    g.setColour (face);
    g.fillRect (0, 0, width, height);
}

void PvnLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int) { g.fillAll (face); }

void PvnLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool, bool hasSubMenu,
                                        const juce::String& text, const juce::String&, const juce::Drawable* icon,
                                        const juce::Colour* textColour)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // A separator is a one-pixel line across the middle of the row, 5 pixels in from each
        // side, in the text colour at 30 % alpha.
        r.removeFromTop (juce::roundToInt ((float) area.getHeight() * 0.5f - 0.5f));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    if (!isActive)
    {
        // Inactive items only dim their text and take no highlight.
        g.setColour (colour.withMultipliedAlpha (0.5f));
    }
    else if (isHighlighted)
    {
        g.setColour (hoverFace);
        // The highlight fills the whole area, not the one-pixel-reduced rectangle the text uses.
        g.fillRect (area);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (colour);
    }

    // The side margin is 5 pixels, less on items narrower than 100 pixels.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    // The editor's text size unless the row is too low for it: a row of 13 pixels caps the font at
    // 10.
    g.setFont (juce::Font (juce::jmin (scaledFontHeight (12.0f), (float) r.getHeight() / 1.3f)));

    // The icon column, 5/4 of the row height, is reserved even without an icon, so item texts line
    // up.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), r.getHeight() * 5 / 4));

    if (icon != nullptr)
        icon->drawWithin (g, iconArea.reduced (3).toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

    if (hasSubMenu)
    {
        // The arrow's size follows the popup menu font's ascent, not the font set above.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight (juce::jmin (r.getWidth(), (int) arrowH)).getX();
        const auto cy = (float) (r.getY() + r.getHeight() / 2);
        g.fillPath (makeTriangle ({ x, cy - arrowH * 0.5f }, { x, cy + arrowH * 0.5f }, { x + arrowH * 0.6f, cy }));
    }

    // Keeps 3 pixels between the text and the right edge or the arrow.
    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);
}

void PvnLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                   juce::ComboBox& box)
{
    // The arrow sits in a square 80 % of the height at the right edge. cy works out to half the
    // height: for a box 20 high, s is 16 and cy is 10.
    const auto s = (float) height * 0.8f;
    const auto left = (float) width - s;
    const auto cy = s * 0.5f + (float) height * 0.2f * 0.5f;
    juce::Path arrow;

    // While the popup is open the arrow points right and hover has no effect.
    if (box.isPopupActive())
    {
        g.fillAll (face);
        arrow = makeTriangle ({ left + 0.33f * s, cy - 0.22f * s }, { (float) width - 0.28f * s, cy },
                              { left + 0.33f * s, cy + 0.22f * s });
    }
    else
    {
        const auto* dropDown = dynamic_cast<const PvnDropDownBox*> (&box);
        // A PvnDropDownBox answers from its own hover flag; other boxes ask isMouseOver, children
        // included.
        const auto hovered = dropDown != nullptr ? dropDown->isHovered() : box.isMouseOver (true);
        g.fillAll (hovered ? hoverFace : face);
        arrow = makeTriangle ({ left + 0.3f * s, cy - 0.16f * s }, { left + 0.5f * s, cy + 0.22f * s },
                              { left + 0.7f * s, cy - 0.16f * s });
    }

    g.setColour (pressedFace);
    g.fillPath (arrow);

    // The veil goes over the face and the arrow alike.
    if (!box.isEnabled())
    {
        g.setColour (disabledVeil);
        g.fillRect (0, 0, width, height);
    }
}

juce::Font PvnLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // 85 % of the box's height, capped at the editor's text size.
    return juce::Font (juce::jmin ((float) box.getHeight() * 0.85f, scaledFontHeight (12.0f)));
}

void PvnLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The box's whole height, and its width up to the arrow (drawComboBox): a box as low as the
    // panel's own still shows its text at the editor's text size.
    const auto arrowWidth = juce::roundToInt ((float) box.getHeight() * 0.8f);
    // jmax keeps the width at 0 when a narrow box leaves no room beside the arrow.
    label.setBounds (1, 0, juce::jmax (0, box.getWidth() - arrowWidth - 1), box.getHeight());
    label.setFont (getComboBoxFont (box));
}

void PvnLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto text = label.getText();

    // Never below the editor's text size where the label is high enough for it.
    const auto height = (float) label.getHeight();
    // An asterisk in the text makes it italic. With text sizes of 12 and 14, a label 10 high gets
    // a 10-pixel font, and one 20 high gets 17 capped to 14.
    const auto font =
        getLabelFont (label)
            .withStyle (text.containsChar ('*') ? juce::Font::italic : juce::Font::plain)
            .withHeight (juce::jmin (scaledFontHeight (14.0f),
                                     juce::jmax (height * 0.85f, juce::jmin (height, scaledFontHeight (12.0f)))));

    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);

    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    // As many lines as fit at the font's height, and at least one.
    const auto maxLines = juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight()));
    g.drawFittedText (text, textArea, label.getJustificationType(), maxLines, label.getMinimumHorizontalScale());
}

void PvnLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                       juce::Slider& slider)
{
    if (const auto* knob = dynamic_cast<const PvnRotarySlider*> (&slider))
    {
        // The knob draws its own frame, and the geometry passed here goes unused.
        knob->drawFrame (g);
        return;
    }

    juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle,
                                            rotaryEndAngle, slider);
}

juce::Rectangle<int> PvnLookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> position,
                                                       juce::Rectangle<int> parentArea)
{
    // The colour does not matter here, because the layout is only measured.
    const auto layout = makeTooltipLayout (text, juce::Colours::black);
    // Seven pixels of padding on each side. The box is centred on the pointer's x with its top at
    // the pointer's y, then moved inside the parent area.
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) layout.getHeight();
    return juce::Rectangle<int> (position.x - w / 2, position.y, w, h).constrainedWithin (parentArea);
}

void PvnLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<int> bounds (0, 0, width, height);
    g.setColour (face);
    g.fillRect (bounds);
    g.setColour (tipText);
    g.drawRect (bounds, 1);
    // The same text and font as in getTooltipBounds, so the layout fills the box it was measured
    // for.
    makeTooltipLayout (text, tipText).draw (g, bounds.toFloat());
}

juce::TextLayout makeTooltipLayout (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::centred);
    string.append (text, juce::Font (PvnLookAndFeel::scaledFontHeight (12.0f)), colour);

    juce::TextLayout layout;
    // Lines are balanced to at most 400 pixels wide, and the height is practically unlimited.
    layout.createLayoutWithBalancedLineLengths (string, 400.0f, 10000000.0f);
    return layout;
}
