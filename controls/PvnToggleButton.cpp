/*
 * Makes a round push switch whose clicks count only inside its cap. mouseMove records the pointer
 * and isPointerInCircle tests it. mouseUp and command messages go on to juce::Button only when
 * that test holds; otherwise the press ends without toggling. Painting picks the down, on or off
 * image the caller set.
 */
#include "controls/PvnToggleButton.h"

PvnToggleButton::PvnToggleButton (juce::uint8 controlId)
    : juce::Button (juce::String (controlId)),
      id (controlId)
{
    // Each accepted click flips the toggle state, which getControlValue reports as 1 or 0.
    setClickingTogglesState (true);
}

void PvnToggleButton::setImages (const juce::Image* off, const juce::Image* down, const juce::Image* on)
{
    offImage = off;
    downImage = down;
    onImage = on;
    repaint();
}

int PvnToggleButton::getControlValue() const { return getToggleState() ? 1 : 0; }

int PvnToggleButton::getControlId() const { return id; }

bool PvnToggleButton::isPointerInCircle() const noexcept
{
    // A zero-sized button has no cap, and this check also avoids dividing by zero.
    if (getWidth() <= 0 || getHeight() <= 0)
        return false;

    // The position is normalised to 0..1 of width and height, so on a non-square button the cap is
    // an ellipse; (30, 20) on a 40 x 40 button gives (0.75, 0.5), 0.25 from the centre and inside
    // the cap.
    const juce::Point<float> normalised { lastPointerPosition.x / (float) getWidth(),
                                          lastPointerPosition.y / (float) getHeight() };
    return normalised.getDistanceFrom ({ 0.5f, 0.5f }) < 0.32f;
}

void PvnToggleButton::mouseMove (const juce::MouseEvent& event) { lastPointerPosition = event.position; }

void PvnToggleButton::mouseUp (const juce::MouseEvent& event)
{
    if (isPointerInCircle())
    {
        juce::Button::mouseUp (event);
        return;
    }

    // A release off the cap ends the press without a click.
    setState (isMouseOver (true) ? buttonOver : buttonNormal);
}

void PvnToggleButton::handleCommandMessage (int commandId)
{
    // Keyboard and accessibility clicks arrive as command messages; they follow the same rule.
    if (isPointerInCircle())
        juce::Button::handleCommandMessage (commandId);
}

void PvnToggleButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    // Nothing is drawn until setImages has supplied the on and down images; a null off image
    // leaves the off state blank.
    if (onImage == nullptr || downImage == nullptr)
        return;

    // The down image shows only while the press is over the cap, which matches the click rule.
    const auto* image = shouldDrawButtonAsDown && isPointerInCircle() ? downImage
                        : getToggleState()                            ? onImage
                                                                      : offImage;

    if (image != nullptr)
        g.drawImage (*image, getLocalBounds().toFloat());
}
