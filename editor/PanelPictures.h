#pragma once

#include "controls/PvnToggleButton.h"
#include "editor/PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

/** The pictures an editor holds for its panel: the background and the switches' states, taken
    from one picture set (see PanelArtwork). Loading another set replaces them in place, so the
    switches that draw them keep pointing at them. */
class PanelPictures
{
public:
    /** Takes the pictures of a set, decoded once per process through the image cache. */
    void load (int artworkSet);

    const juce::Image& getBackground() const noexcept { return background; }

    /** Hands a switch its off, pressed and on pictures: the big set for the hard bypass, and a
        blue on picture for the expander switch. They must outlive the switch. */
    void giveTo (PvnToggleButton& button, const PanelLayout::Switch& placement) const;

private:
    juce::Image background, smallOff, smallDown, smallOn, smallOnBlue, bigOff, bigDown, bigOn;
};
