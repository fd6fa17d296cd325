#pragma once

#include "hub/HubProtocol.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

/** The frames waiting to be sent to the hub: 512 slots of one frame each, kept inside the
    object so that queueing never allocates.

    Any number of threads may push at once, without a lock and without waiting for each other
    or for the consumer: a producer claims the next slot with one atomic step, copies its frame
    in and publishes it. Everything else is called by the consumer (the send thread) only, and
    sees the frames in the order their slots were claimed; a frame still being copied in holds
    back the ones behind it. At most 511 frames are queued at once, and frames of control
    changes leave the last 32 slots to the others (a claim, say), which need them more: a change
    can be made good later by sending every value, a claim cannot.
*/
class FrameQueue
{
public:
    static constexpr int numSlots = 512;
    static constexpr int numSlotsKeptFromControls = 32;
    static constexpr uint8_t notAControl = 0xFF;

    /** What a frame carries: one numbered change of a control, or anything else. */
    struct Origin
    {
        uint8_t controlId = notAControl;
        uint32_t number = 0;
    };

    FrameQueue();

    /** Any thread. Copies a frame of 1 to 1024 bytes into the next free slot; false when none is
        free for it. */
    bool push (const uint8_t* frame, uint16_t length, Origin origin) noexcept;
    bool push (const uint8_t* frame, uint16_t length) noexcept
    {
        return push (frame, length, Origin { notAControl, 0 });
    }

    /** Any thread: how many frames have ever been queued, and (the consumer) taken away. */
    uint32_t getNumEverQueued() const noexcept { return writePosition.load (std::memory_order_acquire); }
    uint32_t getNumEverTaken() const noexcept { return readPosition.load (std::memory_order_acquire); }

    /** The number of frames ready to be copied, oldest first. */
    int getNumQueued() const noexcept;

    /** Copies ready frames, at most maxFrames, back to back into destination, which must have
        room for maxFrames frames of 1024 bytes, starting with the one that follows the first
        firstFrame frames. Returns the bytes copied and sets numFrames to the number of frames
        looked at. The frames stay queued.

        accept is given each frame's Origin; a frame it turns down is not copied, but counts
        among numFrames, so that removeOldest takes it away with the others.
    */
    template <typename Accept>
    size_t copyFrames (uint8_t* destination, int firstFrame, int maxFrames, int& numFrames,
                       Accept&& accept) const noexcept
    {
        const auto first = readPosition.load (std::memory_order_relaxed) + uint32_t (firstFrame);
        size_t copied = 0;
        numFrames = 0;

        for (auto position = first; numFrames < maxFrames && isReady (position); ++position, ++numFrames)
        {
            const auto& slot = slotFor (position);

            if (accept (slot.origin))
            {
                std::memcpy (destination + copied, slot.bytes.data(), slot.length);
                copied += slot.length;
            }
        }

        return copied;
    }

    /** Copies the oldest ready frames, as copyFrames does, all of them accepted. */
    size_t copyOldest (uint8_t* destination, int maxFrames, int& numFrames) const noexcept
    {
        return copyFrames (destination, 0, maxFrames, numFrames, [] (const Origin&) { return true; });
    }

    /** Removes the oldest frames; at most as many as are ready. */
    void removeOldest (int numFrames) noexcept;
    void clear() noexcept;

private:
    struct Slot
    {
        // The claim count at which the slot is free (count) or holds a frame (count + 1).
        std::atomic<uint32_t> sequence { 0 };
        uint16_t length = 0;
        Origin origin;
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
