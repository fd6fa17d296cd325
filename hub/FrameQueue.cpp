#include "hub/FrameQueue.h"

#include <cstring>

bool FrameQueue::push (const uint8_t* frame, uint16_t length)
{
    jassert (length > 0 && length <= HubProtocol::maxFrameSize);

    const juce::ScopedLock lock (producerLock);
    const auto scope = fifo.write (1);

    if (scope.blockSize1 + scope.blockSize2 == 0)
        return false;

    auto& slot = slots[static_cast<size_t> (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
    slot.length = length;
    std::memcpy (slot.bytes.data(), frame, length);
    return true;
}

int FrameQueue::getNumQueued() const noexcept { return fifo.getNumReady(); }

size_t FrameQueue::copyOldest (uint8_t* destination, int maxFrames, int& numFrames) const
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (maxFrames, start1, size1, start2, size2);

    size_t copied = 0;
    const auto copyRange = [&] (int start, int size)
    {
        for (auto index = static_cast<size_t> (start); index < static_cast<size_t> (start + size); ++index)
        {
            std::memcpy (destination + copied, slots[index].bytes.data(), slots[index].length);
            copied += slots[index].length;
        }
    };

    copyRange (start1, size1);
    copyRange (start2, size2);
    numFrames = size1 + size2;
    return copied;
}

void FrameQueue::removeOldest (int numFrames) noexcept { fifo.finishedRead (numFrames); }

void FrameQueue::clear() noexcept { fifo.finishedRead (fifo.getNumReady()); }
