#include "controls/PicturesInDecoding.h"

#include <juce_events/juce_events.h>

namespace
{
bool isMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }
} // namespace

juce::Image PicturesInDecoding::decodeOnce (const char* data, int size)
{
    if (auto cached = juce::ImageCache::getFromHashCode (keyOf (data)); cached.isValid())
        return cached;

    std::promise<juce::Image> decoded;
    std::shared_future<juce::Image> decodedElsewhere;
    juce::Image decodedBefore;
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (const auto found = ready.find (data); found != ready.end())
            decodedBefore = found->second;
        else if (const auto [entry, added] = pending.try_emplace (data, decoded.get_future().share()); !added)
            decodedElsewhere = entry->second;
    }

    if (decodedBefore.isValid())
    {
        if (isMessageThread())
            cache (data, decodedBefore);

        return decodedBefore;
    }

    // The thread that decodes it keeps it.
    if (decodedElsewhere.valid())
        return decodedElsewhere.get();

    return decode (data, size, decoded);
}

juce::Image PicturesInDecoding::decode (const char* data, int size, std::promise<juce::Image>& decoded)
{
    const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    decoded.set_value (image);

    // In the cache, or kept here, before it stops being pending: nobody decodes it again.
    if (image.isValid() && isMessageThread())
        juce::ImageCache::addImageToCache (image, keyOf (data));

    const std::lock_guard<std::mutex> guard (lock);
    pending.erase (data);

    if (image.isValid() && !isMessageThread())
        ready.emplace (data, image);

    return image;
}

void PicturesInDecoding::adoptReady()
{
    jassert (isMessageThread());
    std::map<const char*, juce::Image> adopted;
    {
        const std::lock_guard<std::mutex> guard (lock);
        adopted = ready;
    }

    for (const auto& [data, image] : adopted)
        cache (data, image);
}

void PicturesInDecoding::cache (const char* data, const juce::Image& image)
{
    // Kept here until it is in the cache, so that it is found in one place or the other.
    juce::ImageCache::addImageToCache (image, keyOf (data));
    forgetReady (data);
}

void PicturesInDecoding::forgetReady (const char* data)
{
    const std::lock_guard<std::mutex> guard (lock);
    ready.erase (data);
}
