#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The panel's pictures come in one set per window size the settings offer: 75, 100, 150, 200
    and 400 %. Each set holds every picture the panel draws at the pixel size it covers in a
    window of that size, so that a window decodes only what it shows and draws it unscaled. The
    400 % set is the full-size artwork under the catalogue's own names ("background_png"); the
    others add their size to the name ("background_100_png"). In every set a filmstrip is a frame
    pack ("knob18_frames", "knob18_100_frames"): its frames as PNG files of their own, back to
    back, decoded one by one (see Filmstrip). The catalogue's whole strips ("knob18_png") are
    embedded too, but the panel does not draw from them.

    Pictures are decoded on first use and shared through the image cache, so every window of a
    size shares one copy. Pictures may be loaded from any thread: one that is being decoded is
    decoded once, and every thread that wants it waits for it. The rest belongs to the message
    thread. */
class PanelArtwork
{
public:
    static constexpr std::array<int, 5> setPercents { 75, 100, 150, 200, 400 };
    static constexpr int fullSizeSet = 400;

    /** The window a set is drawn for: the editor's size at that percentage. */
    static juce::Rectangle<int> getWindowBounds (int setPercent);

    /** The smallest set whose window is at least as wide as the given physical width; the
        full-size set for anything wider. */
    static int chooseSet (float physicalWindowWidth);

    /** The set for a window of the process's chosen size on the main display. */
    static int chooseSetForChosenSize();

    /** Physical pixels per logical pixel where the component is shown, or would be shown on
        the main display when it is not on screen yet: the display's scale with the desktop's
        and the component's own scaling. */
    static float getPhysicalScale (const juce::Component* component);

    /** The resource name of a picture in a set, from its full-size name. */
    static juce::String getResourceName (const juce::String& fullSizeName, int setPercent);

    /** A picture of a set; invalid when the set has no such picture. Any thread. */
    static juce::Image load (const juce::String& fullSizeName, int setPercent);

    /** Decodes embedded PNG bytes, once however many threads want them. Any thread. */
    static juce::Image decode (const char* data, int size);

    /** Message thread: shares the pictures decoded on other threads through the image cache, so
        that they are let go of once no window uses them. */
    static void adoptPicturesDecodedElsewhere();

    /** The frame pack of a filmstrip in a set, and its size; null when the set has none. */
    static const char* findFramePack (const juce::String& fullSizeName, int setPercent, int& size);

    /** The full-size names of the pictures the panel draws whole, not frame by frame, the
        largest first. */
    static const juce::StringArray& getWholePictureNames();

    /** The pixel size of a picture of a set, read from its file without decoding it; empty
        when the set has no such picture. */
    static juce::Rectangle<int> getPictureBounds (const juce::String& fullSizeName, int setPercent);
};
