#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Puts a component on the desktop and drives the main mouse through its window, the way
    the windowing system does, so that components, mouse sources and global listeners all
    see real events. Needs a display (tests run under xvfb-run). */
class DesktopMouse
{
public:
    explicit DesktopMouse (juce::Component& window);
    ~DesktopMouse();

    void move (juce::Component& target, juce::Point<float> position);
    void press (juce::Component& target, juce::Point<float> position);
    void drag (juce::Component& target, juce::Point<float> position);
    void release (juce::Component& target, juce::Point<float> position);

    /** A press and release at one spot, after the mouse moved there. */
    void click (juce::Component& target, juce::Point<float> position);

private:
    void send (juce::Component& target, juce::Point<float> position, juce::ModifierKeys buttons);

    juce::Component& window;
    juce::int64 time;

    JUCE_DECLARE_NON_COPYABLE (DesktopMouse)
};
