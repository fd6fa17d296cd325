#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

/** The display's own pointer, moved through the X test extension as a person moves the mouse: the
    windowing system sends the events that follow (enter, motion, leave) to whatever window lies
    under it, as it does for a real mouse. Needs a display with the extension, as Xvfb has. */
class ScreenPointer
{
public:
    ScreenPointer();
    ~ScreenPointer();

    /** False without a display or without the extension. */
    bool isAvailable() const noexcept { return available; }

    /** Moves the pointer to a point of the screen, in JUCE's screen coordinates. */
    void moveTo (juce::Point<int> screenPosition);

    /** Moves the pointer onto a point of a component that is on the screen. */
    void moveTo (const juce::Component& component, juce::Point<int> position);

    /** Where the pointer is, in JUCE's screen coordinates. */
    juce::Point<int> getPosition() const;

private:
    ::Display* display = nullptr;
    bool available = false;

    JUCE_DECLARE_NON_COPYABLE (ScreenPointer)
};
