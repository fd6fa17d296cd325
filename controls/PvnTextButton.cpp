/*
 * Paints a flat top-strip button: the face colour is chosen from the press, toggle and hover
 * state, and the text is drawn bold when lit and at half alpha when disabled.
 */
#include "controls/PvnTextButton.h"

#include "controls/PvnLookAndFeel.h"

const juce::Colour PvnTextButton::litFace { 0xffd2503f };
const juce::Colour PvnTextButton::text { 0xffdedede };
const juce::Colour PvnTextButton::darkText { 0xff4d4d4d };

PvnTextButton::PvnTextButton (const juce::String& buttonText)
    : juce::Button (buttonText)
{
    setButtonText (buttonText);
}

void PvnTextButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto lit = getToggleState();
    // Pressed beats lit and lit beats hover, so a lit button turns light while held but shows no
    // hover change.
    const auto face = shouldDrawButtonAsDown          ? PvnLookAndFeel::pressedFace
                      : lit                           ? litFace
                      : shouldDrawButtonAsHighlighted ? PvnLookAndFeel::hoverFace
                                                      : PvnLookAndFeel::face;
    g.setColour (face);
    g.fillRect (getLocalBounds());

    const auto height = (float) getHeight();
    // The scaled height is capped at 85% of the button, so a 10 px tall button never gets text
    // above 8.5 px.
    g.setFont (juce::Font (juce::jmin (height * 0.85f, PvnLookAndFeel::scaledFontHeight (12.0f)),
                           lit ? juce::Font::bold : juce::Font::plain));
    g.setColour ((shouldDrawButtonAsDown ? darkText : text).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    // Leaves a side margin of 15% of the height; one line is allowed, squeezed to at most 70%
    // width before the text is cut.
    g.drawFittedText (getButtonText(), getLocalBounds().reduced (juce::roundToInt (height * 0.15f), 0),
                      juce::Justification::centred, 1, 0.7f);
}
