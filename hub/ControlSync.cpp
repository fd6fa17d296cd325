/*
 * Keeps each control's newest value and change number in one atomic word, and a pending full-set
 * request in another, both updated by compare-and-swap loops so that no producer ever blocks;
 * written is touched by the send thread alone. A request records the queue's frame count when it
 * was made, and takeRequest succeeds only once that many frames have been taken. writeAll then
 * reads every control at that moment and records the numbers it wrote, so that takeChange drops
 * any queued single change the full set already carried.
 */
#include "hub/ControlSync.h"

#include "hub/FrameWriter.h"

#include <algorithm>

uint32_t ControlSync::update (uint8_t controlId, uint16_t value) noexcept
{
    if (controlId >= numControls)
        return 0;

    auto& slot = newest[controlId];
    auto current = slot.load (std::memory_order_relaxed);

    // On failure current is reloaded, so the retry numbers the change after whichever change won;
    // the number returned is always the one stored, and after 0xFFFFFFFF it wraps to 0.
    while (!slot.compare_exchange_weak (current, pack (numberOf (current) + 1, value), std::memory_order_acq_rel,
                                        std::memory_order_relaxed))
    {
    }

    return numberOf (current) + 1;
}

void ControlSync::requestAll (uint32_t numQueued) noexcept
{
    auto current = request.load (std::memory_order_relaxed);
    uint64_t wanted = 0;

    // Of two requests, the one after more frames stands: it comes after the other's frames too.
    do
    {
        // Example: a standing request at count 100 and a new one at numQueued 90 keeps 100; a new
        // one at 120 replaces it with 120.
        const auto before = (current & requested) != 0 && (int32_t) (uint32_t (current) - numQueued) > 0
                                ? uint32_t (current)
                                : numQueued;
        wanted = requested | before;
    } while (!request.compare_exchange_weak (current, wanted, std::memory_order_acq_rel, std::memory_order_relaxed));
}

int ControlSync::getNumFramesBeforeRequest (uint32_t numTaken) const noexcept
{
    const auto current = request.load (std::memory_order_acquire);

    if ((current & requested) == 0)
        return -1;

    // Example: a request made after 100 frames, with 97 taken, leaves 3 frames before it; with 104
    // taken the result is 0, not -4.
    return std::max (0, (int) (int32_t) (uint32_t (current) - numTaken));
}

bool ControlSync::takeRequest (uint32_t numTaken) noexcept
{
    auto current = request.load (std::memory_order_acquire);

    // A count still ahead of numTaken means frames queued before the request are still waiting in
    // the queue.
    if ((current & requested) == 0 || (int32_t) (numTaken - uint32_t (current)) < 0)
        return false;

    // Taken before the values are read: a request made while they are read asks for another set.
    return request.compare_exchange_strong (current, 0, std::memory_order_acq_rel);
}

size_t ControlSync::writeAll (uint8_t* frame) noexcept
{
    std::array<uint8_t, numControls> ids;
    std::array<uint16_t, numControls> values;

    for (uint8_t id = 0; id < numControls; ++id)
    {
        const auto packed = newest[id].load (std::memory_order_acquire);
        ids[id] = id;
        values[id] = valueOf (packed);
        // Recording the number here makes takeChange turn down every queued change of this control
        // that is not newer than the value just read.
        written[id] = numberOf (packed);
    }

    return writeControlChanges (frame, ids.data(), values.data(), numControls, HubProtocol::maxFrameSize);
}

bool ControlSync::takeChange (uint8_t controlId, uint32_t number) noexcept
{
    // Ids outside the controls are not tracked, so their frames are always let through.
    if (controlId >= numControls)
        return true;

    // Numbers grow by one with every change; the difference orders them across a wrap-around.
    if ((int32_t) (number - written[controlId]) <= 0)
        return false;

    written[controlId] = number;
    return true;
}
