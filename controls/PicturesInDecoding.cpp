#include "controls/PicturesInDecoding.h"

#include "controls/PngDecoder.h"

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

    // Decoded by another thread, or being decoded there: kept here once it is done.
    if (decodedElsewhere.valid())
        decodedBefore = decodedElsewhere.get();
    else if (!decodedBefore.isValid())
        return decode (data, size, decoded);

    if (decodedBefore.isValid() && isMessageThread())
        cache (data, decodedBefore);

    return decodedBefore;
}

juce::Image PicturesInDecoding::decode (const char* data, int size, std::promise<juce::Image>& decoded)
{
    const auto image = PngDecoder::decode (data, (size_t) size);

    // In the cache, or kept here, before it stops being pending, so that nobody decodes it again;
    // and before the threads waiting for it get it, so that they find it there.
    if (image.isValid() && isMessageThread())
        juce::ImageCache::addImageToCache (image, keyOf (data));

    {
        const std::lock_guard<std::mutex> guard (lock);
        pending.erase (data);

        if (image.isValid() && !isMessageThread())
            ready.emplace (data, image);
    }

    decoded.set_value (image);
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
