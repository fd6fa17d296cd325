#pragma once

#include "hub/HubProtocol.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** The frames waiting to be sent to the hub: 512 slots of one frame each, kept inside the
    object so that queueing never allocates.

    Any thread may push; a lock serialises the producers, so the consumer (the send thread)
    never waits. Everything else is called by the consumer only. At most 511 frames are
    queued at once.
*/
class FrameQueue
{
public:
    static constexpr int numSlots = 512;

    FrameQueue() = default;

    /** Copies a frame of 1 to 1024 bytes into the next free slot; false when none is free. */
    bool push (const uint8_t* frame, uint16_t length);

    int getNumQueued() const noexcept;

    /** Copies the oldest frames, at most maxFrames, back to back into destination, which must
        have room for maxFrames frames of 1024 bytes. Returns the bytes copied and sets
        numFrames to the number of frames. The frames stay queued.
    */
    size_t copyOldest (uint8_t* destination, int maxFrames, int& numFrames) const;

    void removeOldest (int numFrames) noexcept;
    void clear() noexcept;

private:
    struct Slot
    {
        uint16_t length = 0;
        std::array<uint8_t, HubProtocol::maxFrameSize> bytes;
    };

    std::array<Slot, numSlots> slots;
    juce::AbstractFifo fifo { numSlots };
    juce::CriticalSection producerLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameQueue)
};
