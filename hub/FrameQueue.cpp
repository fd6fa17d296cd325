/*
 * Keeps a bounded ring in which many producers push and one consumer takes frames. Each slot's
 * sequence, compared with a position that counts up forever, shows whether the slot is free for
 * that claim or holds its frame. Producers race for writePosition by compare-and-swap and publish
 * a frame by storing position + 1. The consumer reads in position order and frees a slot by
 * storing position + numSlots, the claim one lap later.
 */
#include "hub/FrameQueue.h"

#include <cstring>

static_assert ((FrameQueue::numSlots & (FrameQueue::numSlots - 1)) == 0,
               "the positions wrap around at 2^32, which must be a multiple of the slot count");

FrameQueue::FrameQueue()
{
    // Slot i starts out free for the claim at position i.
    for (uint32_t position = 0; position < (uint32_t) numSlots; ++position)
        slotFor (position).sequence.store (position, std::memory_order_relaxed);
}

bool FrameQueue::push (const uint8_t* frame, uint16_t length, Origin origin) noexcept
{
    jassert (length > 0 && length <= HubProtocol::maxFrameSize);
    // Example: with readPosition at 100, a control frame is refused once position reaches 579 (479
    // ahead), and any other frame once it reaches 611.
    const auto capacity = numSlots - 1 - (origin.controlId != notAControl ? numSlotsKeptFromControls : 0);
    auto position = writePosition.load (std::memory_order_relaxed);

    for (;;)
    {
        // One slot always stays free, as with the library's FIFO. A position that other
        // producers have taken since it was read may already lie behind the consumer.
        if ((int32_t) (position - readPosition.load (std::memory_order_acquire)) >= capacity)
            return false;

        const auto lag = (int32_t) (slotFor (position).sequence.load (std::memory_order_acquire) - position);

        if (lag < 0)
            return false; // the consumer still holds the slot's frame from the lap before

        if (lag > 0)
            position = writePosition.load (std::memory_order_relaxed); // taken by another producer
        else if (writePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
            break;
    }

    auto& slot = slotFor (position);
    slot.length = length;
    slot.origin = origin;
    std::memcpy (slot.bytes.data(), frame, length);
    // This release store pairs with the acquire load in isReady, so a consumer that sees position
    // + 1 also sees the length, origin and bytes.
    slot.sequence.store (position + 1, std::memory_order_release);
    return true;
}

bool FrameQueue::isReady (uint32_t position) const noexcept
{
    return slotFor (position).sequence.load (std::memory_order_acquire) == position + 1;
}

int FrameQueue::getNumQueued() const noexcept
{
    const auto first = readPosition.load (std::memory_order_relaxed);
    auto position = first;

    // Counting stops at the first slot not yet published, even when frames claimed after it are
    // already published.
    while (position - first < (uint32_t) numSlots && isReady (position))
        ++position;

    return (int) (position - first);
}

void FrameQueue::removeOldest (int numFrames) noexcept
{
    auto position = readPosition.load (std::memory_order_relaxed);

    for (int i = 0; i < numFrames && isReady (position); ++i, ++position)
        slotFor (position).sequence.store (position + (uint32_t) numSlots, std::memory_order_release);

    readPosition.store (position, std::memory_order_release);
}

// Only published frames are removed; a frame still being copied in stays queued.
void FrameQueue::clear() noexcept { removeOldest (getNumQueued()); }
