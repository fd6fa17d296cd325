/*
 * Opens its own X connection and fakes pointer motion through XTest on it. Positions are in JUCE's
 * logical coordinates: they are multiplied by the primary display's scale on the way out and
 * divided by it on the way back. Without the extension, moves do nothing and the position reads as
 * the origin.
 */
#include "support/ScreenPointer.h"

#include <X11/extensions/XTest.h>

namespace
{
double getDisplayScale() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale; }
} // namespace

ScreenPointer::ScreenPointer()
    : display (XOpenDisplay (nullptr))
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    available = display != nullptr && XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor);
}

ScreenPointer::~ScreenPointer()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

void ScreenPointer::moveTo (juce::Point<int> screenPosition)
{
    if (!available)
        return;

    // With scale 2, JUCE point (100, 50) becomes pixel (200, 100).
    const auto pixels = (screenPosition.toDouble() * getDisplayScale()).roundToInt();
    // XSync waits until the server has handled the motion, so the move has taken effect before
    // moveTo returns.
    XTestFakeMotionEvent (display, -1, pixels.x, pixels.y, CurrentTime);
    XSync (display, False);
}

void ScreenPointer::moveTo (const juce::Component& component, juce::Point<int> position)
{
    moveTo (component.localPointToGlobal (position));
}

juce::Point<int> ScreenPointer::getPosition() const
{
    if (!available)
        return {};

    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    XQueryPointer (display, DefaultRootWindow (display), &root, &child, &rootX, &rootY, &x, &y, &buttons);
    // Root coordinates are physical pixels; dividing by the scale undoes moveTo's conversion.
    return (juce::Point<double> (rootX, rootY) / getDisplayScale()).roundToInt();
}
