#pragma once

#include "hub/HubProtocol.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

/** The plug-in's control values on their way to the hub: the newest value of every control,
    which of them the hub has been sent, and whether the next write must carry them all.

    Every change of a control is numbered, and the newest value and its number are kept together
    in one atomic word, so that whoever reads a value also knows how new it is. A frame with one
    change carries its number through the send queue, and the send thread writes it only when it
    is newer than the last value it wrote of that control. A full set of values is never queued:
    the send thread reads the newest values at the moment it writes them. So no value can
    overtake a newer one on its way to the unit, and a change that the send queue had no room
    for is not lost: the full set that follows carries it.

    Lock-free and free of allocation throughout.
*/
class ControlSync
{
public:
    static constexpr int numControls = HubProtocol::numControls;

    /** Any thread, the audio thread included: a control has a new value. Returns the number of
        the change, higher than that of every earlier change of the control; ids outside the
        controls are not kept and get 0. */
    uint32_t update (uint8_t controlId, uint16_t value) noexcept;

    /** Any thread, the audio thread included: every control's newest value is to be written,
        after the frames queued so far (numQueued: the send queue's count of frames ever queued). */
    void requestAll (uint32_t numQueued) noexcept;

    /** Send thread: whether every value is to be written. */
    bool isAllRequested() const noexcept { return (request.load (std::memory_order_acquire) & requested) != 0; }

    /** Send thread: how many frames queued before the request are still in the queue, given
        the queue's count of frames ever taken; -1 when every value is not asked for. */
    int getNumFramesBeforeRequest (uint32_t numTaken) const noexcept;

    /** Send thread: takes the request once the frames queued before it have been taken from
        the queue (numTaken: the queue's count of frames ever taken). */
    bool takeRequest (uint32_t numTaken) noexcept;

    /** Send thread: writes one frame holding every control's newest value, in id order, and
        returns its size; the values count as written. The frame must have room for 1024 bytes. */
    size_t writeAll (uint8_t* frame) noexcept;

    /** Send thread: whether a queued change is newer than the last value written of its
        control; if it is, it counts as written. */
    bool takeChange (uint8_t controlId, uint32_t number) noexcept;

    /** Send thread, on a new connection: a request made for the previous one is dropped. */
    void connectionStarted() noexcept { request.store (0, std::memory_order_release); }

private:
    static uint64_t pack (uint32_t number, uint16_t value) noexcept { return (uint64_t (number) << 16) | value; }
    static uint32_t numberOf (uint64_t packed) noexcept { return uint32_t (packed >> 16); }
    static uint16_t valueOf (uint64_t packed) noexcept { return uint16_t (packed & 0xFFFF); }

    std::array<std::atomic<uint64_t>, numControls> newest {};
    std::array<uint32_t, numControls> written {}; // send thread: the number of the last value written
    static constexpr uint64_t requested = uint64_t (1) << 32;
    std::atomic<uint64_t> request { 0 }; // requested, and the queue's count of frames before it

    static_assert (std::atomic<uint64_t>::is_always_lock_free, "the audio thread must never wait");
};
