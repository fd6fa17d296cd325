/*
 * Picks which embedded size set of the panel's pictures a window should use, turns full-size
 * resource names into that set's names, and finds, measures or decodes those resources. chooseSet
 * compares a physical window width with each set's window width from the editor size table;
 * getPhysicalScale supplies that width's scale. load, findFramePack and getPictureBounds look
 * names up in the embedded data through getResourceName. Decoding goes through one process-wide
 * PicturesInDecoding, whose pictures decoded off the message thread adoptPicturesDecodedElsewhere
 * hands over on the message thread.
 */
#include "controls/PanelArtwork.h"

#include "BinaryData.h"
#include "controls/PicturesInDecoding.h"
#include "controls/PngFile.h"
#include "settings/EditorSize.h"

namespace
{
const char* findResource (const juce::String& name, int& size)
{
    // Cleared first, so that size never keeps a value the caller left in it.
    size = 0;
    return BinaryData::getNamedResource (name.toRawUTF8(), size);
}

PicturesInDecoding& getPicturesInDecoding()
{
    // A function-local static: built on first use, with initialisation the language makes
    // thread-safe, and shared by every decode in the process.
    static PicturesInDecoding pictures;
    return pictures;
}

/** The scaling of the component and its parents, without the desktop's. */
float getOwnScale (const juce::Component* component)
{
    if (component == nullptr)
        return 1.0f;

    // JUCE's figure leaves out the desktop's scale, which only a component on the desktop has
    // been scaled by: it divides by it whether the component is there or not.
    const auto scale = juce::Component::getApproximateScaleFactorForComponent (component);
    // Off the desktop the global scale is multiplied back in: with a global scale of 2 and a
    // parent transform of 1.5, the reported 0.75 becomes 1.5.
    return component->getTopLevelComponent()->isOnDesktop()
               ? scale
               : scale * juce::Desktop::getInstance().getGlobalScaleFactor();
}
} // namespace

juce::Rectangle<int> PanelArtwork::getWindowBounds (int setPercent)
{
    // The percentage becomes a resolution string such as "150%"; the returned bounds start at 0,0.
    const auto size = EditorSize::fromResolution (juce::String (setPercent) + "%");
    return { size.width, size.height };
}

int PanelArtwork::chooseSet (float physicalWindowWidth)
{
    // setPercents is ascending, so the first match is the smallest set wide enough. The half-pixel
    // slack lets a physical width of 1000.4 still pick a set whose window is 1000 wide.
    for (const auto set : setPercents)
        if ((float) getWindowBounds (set).getWidth() >= physicalWindowWidth - 0.5f)
            return set;

    return fullSizeSet;
}

int PanelArtwork::chooseSetForChosenSize()
{
    // A null component makes getPhysicalScale use the primary display and an own scale of 1.
    return chooseSet ((float) getEditorSize().width * getPhysicalScale (nullptr));
}

float PanelArtwork::getPhysicalScale (const juce::Component* component)
{
    auto& desktop = juce::Desktop::getInstance();
    const auto& displays = desktop.getDisplays();
    // Only a showing component has screen bounds worth matching to a display; otherwise the
    // primary display is assumed.
    const auto* display = component != nullptr && component->isShowing()
                              ? displays.getDisplayForRect (component->getScreenBounds())
                              : displays.getPrimaryDisplay();

    // With no display found the display's scale counts as 1.
    const auto displayScale = display != nullptr ? (float) display->scale : 1.0f;
    // Example: a display scale of 2, a global scale of 1 and no transforms give 2 physical pixels
    // per logical pixel.
    return displayScale * desktop.getGlobalScaleFactor() * getOwnScale (component);
}

juce::String PanelArtwork::getResourceName (const juce::String& fullSizeName, int setPercent)
{
    // Example: "background_png" in the 150 set loses "_png" and becomes "background_150_png"; in
    // the 400 set it stays as it is.
    if (setPercent == fullSizeSet || !fullSizeName.endsWith ("_png"))
        return fullSizeName;

    return fullSizeName.dropLastCharacters (4) + "_" + juce::String (setPercent) + "_png";
}

juce::Image PanelArtwork::load (const juce::String& fullSizeName, int setPercent)
{
    int size = 0;
    const auto* data = findResource (getResourceName (fullSizeName, setPercent), size);
    return data != nullptr ? decode (data, size) : juce::Image();
}

juce::Image PanelArtwork::decode (const char* data, int size)
{
    return getPicturesInDecoding().decodeOnce (data, size);
}

void PanelArtwork::adoptPicturesDecodedElsewhere() { getPicturesInDecoding().adoptReady(); }

const char* PanelArtwork::findFramePack (const juce::String& fullSizeName, int setPercent, int& size)
{
    // Example: "knob18_png" in the 100 set becomes "knob18_100_png", then "knob18_100_frames"; in
    // the 400 set it becomes "knob18_frames".
    return findResource (getResourceName (fullSizeName, setPercent).dropLastCharacters (4) + "_frames", size);
}

const juce::StringArray& PanelArtwork::getWholePictureNames()
{
    static const juce::StringArray names { "background_png",       "buttonbig_03on_png",  "buttonbig_01off_png",
                                           "buttonbig_02down_png", "button_04onblue_png", "button_03on_png",
                                           "button_01off_png",     "button_02down_png",   "led_ON_png",
                                           "led_ON_blue_png",      "led_OFF_png" };
    return names;
}

juce::Rectangle<int> PanelArtwork::getPictureBounds (const juce::String& fullSizeName, int setPercent)
{
    int size = 0;
    const auto* data = findResource (getResourceName (fullSizeName, setPercent), size);
    // A missing picture leaves data null and size 0, which readSize turns into an empty rectangle.
    return PngFile::readSize (data, (size_t) size);
}
