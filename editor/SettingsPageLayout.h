#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the settings page (PvnSettingsDialog) puts its things: the page as designed for the
    editor's base size, scaled with the window, or less where the display shows only part of the
    window (200 % on a small screen), and centred on the part shown. */
class SettingsPageLayout
{
public:
    enum class Place
    {
        hubLocationBox,
        ipAddressField,
        localPort,
        uiSizeBox,
        notice,
        saveButton,
        closeButton,
        version
    };

    /** The scale of a page of this size of which the display shows the given area. */
    static float getScale (juce::Rectangle<int> page, juce::Rectangle<int> areaOnDisplay);

    /** Where such a page puts a thing, in the page's coordinates. */
    static juce::Rectangle<int> getPlace (Place place, juce::Rectangle<int> page, juce::Rectangle<int> areaOnDisplay);

private:
    SettingsPageLayout() = delete;
};
