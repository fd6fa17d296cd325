#include "controls/PanelArtwork.h"

#include "BinaryData.h"
#include "editor/EditorSize.h"

#include <cstring>

namespace
{
const char* findResource (const juce::String& name, int& size)
{
    size = 0;
    return BinaryData::getNamedResource (name.toRawUTF8(), size);
}
} // namespace

juce::Rectangle<int> PanelArtwork::getWindowBounds (int setPercent)
{
    const auto size = EditorSize::fromResolution (juce::String (setPercent) + "%");
    return { size.width, size.height };
}

int PanelArtwork::chooseSet (float physicalWindowWidth)
{
    for (const auto set : setPercents)
        if ((float) getWindowBounds (set).getWidth() >= physicalWindowWidth - 0.5f)
            return set;

    return fullSizeSet;
}

int PanelArtwork::chooseSetForChosenSize()
{
    return chooseSet ((float) getEditorSize().width * getPhysicalScale (nullptr));
}

float PanelArtwork::getPhysicalScale (const juce::Component* component)
{
    auto& desktop = juce::Desktop::getInstance();
    const auto& displays = desktop.getDisplays();
    const auto* display = component != nullptr && component->isShowing()
                              ? displays.getDisplayForRect (component->getScreenBounds())
                              : displays.getPrimaryDisplay();

    const auto displayScale = display != nullptr ? (float) display->scale : 1.0f;
    const auto componentScale =
        component != nullptr ? juce::Component::getApproximateScaleFactorForComponent (component) : 1.0f;
    return displayScale * desktop.getGlobalScaleFactor() * componentScale;
}

juce::String PanelArtwork::getResourceName (const juce::String& fullSizeName, int setPercent)
{
    if (setPercent == fullSizeSet || !fullSizeName.endsWith ("_png"))
        return fullSizeName;

    return fullSizeName.dropLastCharacters (4) + "_" + juce::String (setPercent) + "_png";
}

juce::Image PanelArtwork::load (const juce::String& fullSizeName, int setPercent)
{
    int size = 0;
    const auto* data = findResource (getResourceName (fullSizeName, setPercent), size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

juce::Rectangle<int> PanelArtwork::getPictureBounds (const juce::String& fullSizeName, int setPercent)
{
    int size = 0;
    const auto* bytes =
        reinterpret_cast<const juce::uint8*> (findResource (getResourceName (fullSizeName, setPercent), size));
    const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    // The header chunk comes first: width and height, big-endian, after its length and type.
    if (bytes == nullptr || size < 24 || std::memcmp (bytes, signature, sizeof (signature)) != 0 ||
        std::memcmp (bytes + 12, "IHDR", 4) != 0)
        return {};

    return { (int) juce::ByteOrder::bigEndianInt (bytes + 16), (int) juce::ByteOrder::bigEndianInt (bytes + 20) };
}
