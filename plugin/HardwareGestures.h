#pragma once

#include "plugin/HostEditChannel.h"
#include "plugin/KolvarParameterTable.h"
#include "plugin/ParameterSet.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>

/** Moves made on the unit, told to the host as a person's edits of the control, so that a host
    records a knob turned on the hardware as it records a hand on any control surface: the first
    move of a control begins a gesture, later moves continue it, and the gesture ends once the
    control has rested for `pause`.

    A host takes such edits only on a thread of its own, reached through a HostEditChannel. The
    link's receive thread keeps the newest move of each control there, and the host's thread
    applies it: a burst of moves costs the host one edit, and neither thread waits for the other.
    Without a channel (LV2 hosts take no gestures from a plug-in; a VST3 host that offers no way to
    its thread), a move sets its parameter at once, on the receive thread, as a value only.

    A person's own gesture of a control (a knob of the editor held, a switch of slots) wins: the
    host holds that gesture, and a hand on the editor's control is the deliberate choice of the
    two. While it lasts, moves of the control are refused and the unit gets the instance's value
    back; a gesture of the hardware open when it begins ends before the host hears it begin. */
class HardwareGestures
{
public:
    using Clock = std::chrono::steady_clock;

    /** How long a control rests, without a move, before the gesture of the hand turning it ends.
        A hand turning a knob step by step makes its moves well within it, so one turn is one
        gesture, and a host's Touch or Latch lane lets go half a second after the hand. */
    static constexpr std::chrono::milliseconds pause { 500 };

    explicit HardwareGestures (ParameterSet& parameters);
    ~HardwareGestures();

    /** The host's thread: moves go to the host through this channel from now on. The first channel
        given stays; a later one is refused (false). */
    bool useChannel (std::unique_ptr<HostEditChannel> channel);
    bool hasChannel() const noexcept { return channel.load() != nullptr; }

    /** The hub link's receive thread: the unit's control moved to this legal value. */
    void move (int index, float normalisedValue);

    /** The host's thread, when the channel runs it: tells the host of the moves handed over since
        last time, and ends the gestures of controls that have rested; now is the time of the call. */
    void deliver (Clock::time_point now);

    /** Whichever thread a person's gesture of a parameter begins or ends on (not the gestures this
        class begins itself). */
    void gestureChanged (int index, bool isStarting);

private:
    struct Gesture
    {
        bool open = false;
        Clock::time_point lastMove;
    };

    void begin (HostEditChannel& to, int index);
    void apply (HostEditChannel& to, int index, float normalisedValue);
    void end (HostEditChannel& to, int index);
    void sendBack();

    static constexpr uint64_t noMove = 0;
    static uint64_t pack (float normalisedValue) noexcept;
    static float unpack (uint64_t move) noexcept;

    ParameterSet& parameters;
    std::unique_ptr<HostEditChannel> ownedChannel;
    std::atomic<HostEditChannel*> channel { nullptr };
    std::array<std::atomic<uint64_t>, KolvarParameterTable::numParameters> newestMoves {};
    std::array<std::atomic<bool>, KolvarParameterTable::numParameters> personHolds {};
    std::array<Gesture, KolvarParameterTable::numParameters> gestures {}; // the host's thread
    std::atomic<int> telling { -1 }; // the control whose gesture this class is telling the host of

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareGestures)
};
