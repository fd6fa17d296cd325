#include "controls/PanelArtwork.h"

#include "BinaryData.h"
#include "controls/PngFile.h"
#include "editor/EditorSize.h"

#include <future>
#include <map>
#include <mutex>

namespace
{
const char* findResource (const juce::String& name, int& size)
{
    size = 0;
    return BinaryData::getNamedResource (name.toRawUTF8(), size);
}

bool isMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }

/** Pictures being decoded now, by the address of their data: a thread that wants one of them
    waits for it instead of decoding it a second time.

    Decoded pictures are shared through the image cache under the key its getFromMemory uses, but
    only the message thread adds to that cache (adding starts the cache's timer, which belongs to
    the message thread). A picture decoded on another thread waits here until the message thread
    asks for it or adopts every such picture. */
class PicturesInDecoding
{
public:
    juce::Image decodeOnce (const char* data, int size)
    {
        if (auto cached = juce::ImageCache::getFromHashCode (keyOf (data)); cached.isValid())
            return cached;

        std::promise<juce::Image> decoded;
        std::shared_future<juce::Image> decodedElsewhere;
        {
            const std::lock_guard<std::mutex> guard (lock);

            if (auto decodedBefore = takeReady (data); decodedBefore.isValid())
                return decodedBefore;

            const auto [entry, added] = pending.try_emplace (data, decoded.get_future().share());

            if (!added)
                decodedElsewhere = entry->second;
        }

        // The thread that decodes it keeps it.
        if (decodedElsewhere.valid())
            return decodedElsewhere.get();

        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        decoded.set_value (image);

        const std::lock_guard<std::mutex> guard (lock);
        pending.erase (data);
        keep (data, image);
        return image;
    }

    /** Message thread: hands every picture decoded on another thread to the image cache. */
    void adoptReady()
    {
        jassert (isMessageThread());
        const std::lock_guard<std::mutex> guard (lock);

        for (const auto& [data, image] : ready)
            juce::ImageCache::addImageToCache (image, keyOf (data));

        ready.clear();
    }

private:
    static juce::int64 keyOf (const char* data) { return (juce::int64) (juce::pointer_sized_int) data; }

    /** With the lock held: a picture another thread has decoded, handed to the cache when this is
        the message thread. */
    juce::Image takeReady (const char* data)
    {
        const auto found = ready.find (data);

        if (found == ready.end())
            return {};

        auto image = found->second;

        if (isMessageThread())
        {
            juce::ImageCache::addImageToCache (image, keyOf (data));
            ready.erase (found);
        }

        return image;
    }

    /** With the lock held. */
    void keep (const char* data, const juce::Image& image)
    {
        if (!image.isValid())
            return;

        if (isMessageThread())
            juce::ImageCache::addImageToCache (image, keyOf (data));
        else
            ready.emplace (data, image);
    }

    std::mutex lock;
    std::map<const char*, std::shared_future<juce::Image>> pending;
    std::map<const char*, juce::Image> ready; // decoded on another thread, not yet in the cache
};

PicturesInDecoding& getPicturesInDecoding()
{
    static PicturesInDecoding pictures;
    return pictures;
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
    return data != nullptr ? decode (data, size) : juce::Image();
}

juce::Image PanelArtwork::decode (const char* data, int size)
{
    return getPicturesInDecoding().decodeOnce (data, size);
}

void PanelArtwork::adoptPicturesDecodedElsewhere() { getPicturesInDecoding().adoptReady(); }

const char* PanelArtwork::findFramePack (const juce::String& fullSizeName, int setPercent, int& size)
{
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
    return PngFile::readSize (data, (size_t) size);
}
