#pragma once

#include <juce_graphics/juce_graphics.h>

#include <future>
#include <map>
#include <mutex>

/** Decodes embedded pictures once, however many threads want one at the same time: a thread
    that wants a picture being decoded waits for it instead of decoding it a second time.

    Decoded pictures are shared through the image cache under the address of their data, but
    only the message thread adds to that cache (adding starts the cache's timer, which belongs to
    the message thread). A picture decoded on another thread is kept here until the message thread
    asks for it or adopts every such picture. The cache is never called with the lock held. */
class PicturesInDecoding
{
public:
    PicturesInDecoding() = default;

    /** Any thread. */
    juce::Image decodeOnce (const char* data, int size);

    /** Message thread: hands every picture decoded on another thread to the image cache. */
    void adoptReady();

private:
    static juce::int64 keyOf (const char* data) { return (juce::int64) (juce::pointer_sized_int) data; }

    juce::Image decode (const char* data, int size, std::promise<juce::Image>& decoded);
    void cache (const char* data, const juce::Image& image);
    void forgetReady (const char* data);

    std::mutex lock;
    std::map<const char*, std::shared_future<juce::Image>> pending; // guarded by lock
    std::map<const char*, juce::Image> ready; // decoded on another thread, not yet in the cache; guarded by lock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PicturesInDecoding)
};
