/*
 * Puts a window on the desktop and feeds synthetic mouse events, with or without the left button,
 * to its peer, turning each target component's point into window coordinates and stamping events
 * with a private clock that only moves forward. The destructor parks the mouse away from the
 * window, released, before taking the window off the desktop.
 */
#include "DesktopMouse.h"

namespace
{
const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
}

DesktopMouse::DesktopMouse (juce::Component& windowToUse)
    : window (windowToUse),
      time (juce::Time::currentTimeMillis())
{
    window.setTopLeftPosition (40, 40);
    // addToDesktop creates the peer that send calls through.
    window.addToDesktop (0);
    window.setVisible (true);
}

DesktopMouse::~DesktopMouse()
{
    // Leave the shared mouse source released and away from the window.
    send (window, { -200.0f, -200.0f }, {});
    window.removeFromDesktop();
}

void DesktopMouse::move (juce::Component& target, juce::Point<float> position) { send (target, position, {}); }

void DesktopMouse::press (juce::Component& target, juce::Point<float> position)
{
    time += 1000; // never part of a double click
    send (target, position, leftButton);
}

void DesktopMouse::drag (juce::Component& target, juce::Point<float> position) { send (target, position, leftButton); }

void DesktopMouse::release (juce::Component& target, juce::Point<float> position) { send (target, position, {}); }

void DesktopMouse::click (juce::Component& target, juce::Point<float> position)
{
    // A move from one pixel aside first, so the last move changes position even when the mouse
    // already sat on the spot.
    move (target, position.translated (1.0f, 0.0f));
    move (target, position);
    press (target, position);
    release (target, position);
}

void DesktopMouse::send (juce::Component& target, juce::Point<float> position, juce::ModifierKeys buttons)
{
    // 10 ms per event keeps the timestamps strictly increasing.
    time += 10;
    window.getPeer()->handleMouseEvent (
        juce::MouseInputSource::InputSourceType::mouse, window.getLocalPoint (&target, position), buttons,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}
