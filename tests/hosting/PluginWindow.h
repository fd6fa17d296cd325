#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <memory>

/** The window a host opens for an instance's editor: the host's editor component on the desktop,
    with the plug-in's own X window inside it, as a DAW shows a plug-in. It clicks into the
    plug-in's windows as the X server would, sending each event to the window itself, so that no
    other window on the (shared) screen can take it; and it reads what the plug-in's window shows
    through the X server's composite extension, whatever covers it or lies off the screen. Needs
    an X display. Message thread. */
class PluginWindow
{
public:
    explicit PluginWindow (juce::AudioPluginInstance& instance);
    ~PluginWindow();

    /** Whether the host made an editor and the plug-in put its window into it, within ten seconds. */
    bool isOpen() const noexcept { return pluginWindow != 0; }

    /** The size of the host's editor component, in the host's pixels. */
    juce::Rectangle<int> getHostSize() const;

    /** The size of the plug-in's X window, in physical pixels. */
    juce::Rectangle<int> getPluginWindowSize() const;

    /** Keeps the host going until its editor and the plug-in's window both have these sizes. */
    bool waitForSizes (juce::Rectangle<int> hostSize, juce::Rectangle<int> pluginWindowSize);

    /** The part of the plug-in's window that the display under it shows, in the window's pixels. */
    juce::Rectangle<int> getAreaOnDisplay() const;

    /** Tells the plug-in that the host's display is scaled, as a host does on a HiDPI screen. */
    void setDisplayScale (float scale);

    enum class MouseButton
    {
        primary,
        secondary
    };

    /** Moves the mouse to a point of the plug-in's window (given as fractions of its size), then
        presses and releases a button there. */
    void click (juce::Point<float> relativePosition, MouseButton button = MouseButton::primary);

    /** Presses and releases the down arrow key (or, for a negative count, the up arrow key) as
        often as given, in the plug-in's window. */
    void pressArrowKeys (int count);

    /** What the plug-in's window shows, or an area of it (as fractions of its size), once the
        picture has stopped changing. */
    juce::Image capture (juce::Rectangle<float> relativeArea = { 1.0f, 1.0f });

private:
    struct XConnection;

    std::unique_ptr<XConnection> x;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    unsigned long hostWindow = 0, pluginWindow = 0;

    JUCE_DECLARE_NON_COPYABLE (PluginWindow)
};
