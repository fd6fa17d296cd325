/*
 * Carries the unit's moves to the host as gestures, either directly or through a HostEditChannel.
 * The hub link's receive thread calls move, which leaves the newest value of each control in
 * newestMoves and asks the channel for a delivery. The host's thread later runs deliver, which
 * begins, applies and ends gestures and schedules its own next run. gestureChanged records a
 * person's hold in personHolds, which both threads read. The telling marker lets gestureChanged
 * tell a person's gesture apart from the host calls this class makes itself.
 */
#include "plugin/HardwareGestures.h"

#include <cstring>

namespace
{
using Milliseconds = std::chrono::milliseconds;
}

HardwareGestures::HardwareGestures (ParameterSet& parameterSet)
    : parameters (parameterSet)
{
}

// Clearing the pointer makes hasChannel false; ownedChannel is released after this body returns.
HardwareGestures::~HardwareGestures()
{
    // The link has stopped by now: nothing hands moves over any more.
    channel.store (nullptr);
}

bool HardwareGestures::useChannel (std::unique_ptr<HostEditChannel> newChannel)
{
    // Only the first non-null channel is kept, so a pointer that another thread has already loaded
    // never dangles.
    if (ownedChannel != nullptr || newChannel == nullptr)
        return false;

    ownedChannel = std::move (newChannel);
    // The release store pairs with the acquire loads in move, deliver and gestureChanged, so they
    // see a fully built channel.
    channel.store (ownedChannel.get(), std::memory_order_release);
    return true;
}

uint64_t HardwareGestures::pack (float normalisedValue) noexcept
{
    uint32_t bits = 0;
    std::memcpy (&bits, &normalisedValue, sizeof (bits));
    // Bit 32 keeps every packed value apart from noMove. For example, 0.0f has all-zero bits and
    // packs to 0x100000000, not 0.
    return (uint64_t (1) << 32) | bits;
}

float HardwareGestures::unpack (uint64_t move) noexcept
{
    const auto bits = uint32_t (move);
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

//==============================================================================
void HardwareGestures::move (int index, float normalisedValue)
{
    // While a person holds the control, the move is refused and the unit is given the instance's
    // values back.
    if (personHolds[(size_t) index].load())
    {
        sendBack();
        return;
    }

    if (auto* to = channel.load (std::memory_order_acquire))
    {
        // A newer move overwrites one not yet delivered, so a burst of moves costs the host one
        // edit.
        newestMoves[(size_t) index].store (pack (normalisedValue));
        to->requestDelivery();
        return;
    }

    parameters[index].setValueNotifyingHost (normalisedValue);
}

void HardwareGestures::deliver (Clock::time_point now)
{
    auto* to = channel.load (std::memory_order_acquire);

    if (to == nullptr)
        return;

    auto nextEnd = Clock::duration::max();

    for (int index = 0; index < KolvarParameterTable::numParameters; ++index)
    {
        // Exchanging with noMove takes each handed-over move exactly once, even while the receive
        // thread keeps storing.
        const auto moved = newestMoves[(size_t) index].exchange (noMove);
        auto& gesture = gestures[(size_t) index];

        if (personHolds[(size_t) index].load())
        {
            // The person took hold of the control after these were handed over: the hardware's
            // gesture ends, and a move still waiting is refused.
            end (*to, index);

            if (moved != noMove)
                sendBack();

            continue;
        }

        if (moved != noMove)
        {
            // begin does nothing while the gesture is open, so later moves continue the same
            // gesture.
            begin (*to, index);
            apply (*to, index, unpack (moved));
            gesture.lastMove = now;
        }

        if (!gesture.open)
            continue;

        // For example, if the control rested 120 ms, the gesture stays open and the next run is
        // due in 380 ms.
        if (const auto rested = now - gesture.lastMove; rested >= pause)
            end (*to, index);
        else
            nextEnd = std::min (nextEnd, Clock::duration (pause - rested));
    }

    // With no gesture open, zero asks for no further run; the next move requests one.
    if (nextEnd == Clock::duration::max())
        to->requestDeliveryAfter (Milliseconds (0));
    else
        to->requestDeliveryAfter (std::max (std::chrono::ceil<Milliseconds> (nextEnd), Milliseconds (1)));
}

void HardwareGestures::gestureChanged (int index, bool isStarting)
{
    auto* to = channel.load (std::memory_order_acquire);

    // This is the host echoing a begin or end that this class is telling it on this thread, so it
    // is not a person's gesture.
    if (to != nullptr && telling.load() == index && to->isHostThread())
        return;

    personHolds[(size_t) index].store (isStarting);

    if (!isStarting || to == nullptr)
        return;

    // The host hears this gesture begin once this call returns: the hardware's ends first.
    if (to->isHostThread())
        end (*to, index);
    else
        to->requestDelivery();
}

//==============================================================================
void HardwareGestures::begin (HostEditChannel& to, int index)
{
    auto& gesture = gestures[(size_t) index];

    if (gesture.open)
        return;

    gesture.open = true;
    // telling is set around the host call so that gestureChanged can recognise the echo.
    telling.store (index);
    to.beginEdit (parameters[index]);
    telling.store (-1);
}

void HardwareGestures::apply (HostEditChannel& to, int index, float normalisedValue)
{
    auto& parameter = parameters[index];
    parameter.setValueNotifyingHost (normalisedValue);
    to.valueSet (parameter, normalisedValue);
}

void HardwareGestures::end (HostEditChannel& to, int index)
{
    auto& gesture = gestures[(size_t) index];

    if (!gesture.open)
        return;

    gesture.open = false;
    telling.store (index);
    to.endEdit (parameters[index]);
    telling.store (-1);
}

void HardwareGestures::sendBack()
{
    // The unit goes back to the person's value: every control's newest value, each read as the
    // link writes it, so that none is older than a change made meanwhile.
    parameters.sendAll();
}
