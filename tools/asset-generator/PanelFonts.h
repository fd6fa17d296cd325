#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typefaces the front panel is lettered in, loaded from the Debian font packages
    that tools/setup-debian.sh installs (fonts-roboto-unhinted, fonts-league-spartan). */
class PanelFonts
{
public:
    static const PanelFonts& get();

    /** True when every typeface was found; the art must not fall back to another font. */
    bool isComplete() const noexcept;
    juce::StringArray getMissingFiles() const;

    juce::Font text (float height) const;
    juce::Font bold (float height) const;
    juce::Font logo (float height) const;

private:
    PanelFonts();

    juce::Typeface::Ptr regular, boldFace, logoFace;
    juce::StringArray missingFiles;
};
