#pragma once

#include "hub/HubProtocol.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

/** The frames waiting to be sent to the hub: 512 slots of one frame each, kept inside the
    object so that queueing never allocates.

    Any number of threads may push at once, without a lock and without waiting for each other
    or for the consumer: a producer claims the next slot with one atomic step, copies its frame
    in and publishes it. Everything else is called by the consumer (the send thread) only, and
    sees the frames in the order their slots were claimed; a frame still being copied in holds
    back the ones behind it. At most 511 frames are queued at once.
*/
class FrameQueue
{
public:
    static constexpr int numSlots = 512;

    FrameQueue();

    /** Any thread. Copies a frame of 1 to 1024 bytes into the next free slot; false when none is free. */
    bool push (const uint8_t* frame, uint16_t length) noexcept;

    /** The number of frames ready to be copied, oldest first. */
    int getNumQueued() const noexcept;

    /** Copies the oldest ready frames, at most maxFrames, back to back into destination, which
        must have room for maxFrames frames of 1024 bytes. Returns the bytes copied and sets
        numFrames to the number of frames. The frames stay queued.
    */
    size_t copyOldest (uint8_t* destination, int maxFrames, int& numFrames) const noexcept;

    /** Removes the oldest frames; at most as many as are ready. */
    void removeOldest (int numFrames) noexcept;
    void clear() noexcept;

private:
    struct Slot
    {
        // The claim count at which the slot is free (count) or holds a frame (count + 1).
        std::atomic<uint32_t> sequence { 0 };
        uint16_t length = 0;
        std::array<uint8_t, HubProtocol::maxFrameSize> bytes;
    };

    const Slot& slotFor (uint32_t position) const noexcept { return slots[position % numSlots]; }
    Slot& slotFor (uint32_t position) noexcept { return slots[position % numSlots]; }
    bool isReady (uint32_t position) const noexcept;

    std::array<Slot, numSlots> slots;
    std::atomic<uint32_t> writePosition { 0 }; // the next slot to claim, counting up forever
    std::atomic<uint32_t> readPosition { 0 };  // the oldest queued frame; the consumer's alone to move

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameQueue)
};
