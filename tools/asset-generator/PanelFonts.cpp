/*
 * Loads the three panel typefaces from fixed font file paths, once, into a function-local static
 * returned by get. A file that cannot be read, or is empty, is added to missingFiles and leaves
 * its typeface pointer null. Callers check isComplete before drawing. The font getters only wrap a
 * stored typeface at a height.
 */
#include "PanelFonts.h"

namespace
{
const char* const regularFile = "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Regular.ttf";
const char* const boldFile = "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf";
const char* const logoFile = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf";
} // namespace

const PanelFonts& PanelFonts::get()
{
    // Built on the first call; C++ makes the initialisation of this static thread-safe.
    static const PanelFonts fonts;
    return fonts;
}

PanelFonts::PanelFonts()
{
    const auto load = [this] (const char* path) -> juce::Typeface::Ptr
    {
        juce::MemoryBlock data;

        // A missing file and an empty file are treated the same way: the path is recorded and the
        // typeface is left null.
        if (!juce::File (path).loadFileAsData (data) || data.isEmpty())
        {
            missingFiles.add (path);
            return {};
        }

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    };

    // All three paths are tried even after a failure, so getMissingFiles lists every missing file
    // at once.
    regular = load (regularFile);
    boldFace = load (boldFile);
    logoFace = load (logoFile);
}

bool PanelFonts::isComplete() const noexcept { return missingFiles.isEmpty(); }

juce::StringArray PanelFonts::getMissingFiles() const { return missingFiles; }

juce::Font PanelFonts::text (float height) const { return juce::Font (regular).withHeight (height); }

juce::Font PanelFonts::bold (float height) const { return juce::Font (boldFace).withHeight (height); }

juce::Font PanelFonts::logo (float height) const { return juce::Font (logoFace).withHeight (height); }
