#pragma once

#include "plugin/KolvarParameterTable.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

/** Hands the parameters' changes, made on any thread, to the A/B slots on the message thread,
    without the audio thread posting and without waking anything new: the parameter tree takes
    every change into its state tree, on the message thread (a timer of the framework's, which
    takes host automation in) or on a thread saving the state, and the first time it does after
    the slots last looked, this posts one call for them.

    What the slots need to know of the changes made meanwhile it notes lock-free, on whichever
    thread changes a parameter: which parameters' latest change a hand made (one made while a
    gesture of that parameter was open: a control of the editor, a switch of the slots, a paste;
    a host's undo or redo, automation and restores make their changes without one), and whether
    a change that no hand made gave the parameters the other slot's values as a whole. */
class ParameterChangeWatch : private juce::ValueTree::Listener
{
public:
    using Steps = std::array<int, KolvarParameterTable::numParameters>;

    /** post: called on the thread on which the tree took changes in (never the audio thread), at
        most once until rearm(); it posts the slots' look to the message thread. */
    explicit ParameterChangeWatch (std::function<void()> post);
    ~ParameterChangeWatch() override;

    /** The thread constructing the processor, once: the parameter tree's state to watch, which
        must outlive this (the tree object itself, which keeps its listeners when the parameter
        tree replaces the state it refers to), and the parameters' steps now. */
    void watch (juce::ValueTree& state, const Steps& steps);

    /** Any thread, the audio thread included: lock-free. */
    void gestureChanged (int index, bool starting) noexcept;
    void stepChanged (int index, int step) noexcept;

    /** Any thread: a bit for each parameter (1 << index) whose latest change a hand made. */
    uint32_t getChangedByHand() const noexcept { return byHand.load (std::memory_order_acquire); }

    /** Any thread but the audio thread, whenever the other slot's values change. */
    void setOtherSlot (const Steps& steps) noexcept;

    /** Any thread but the audio thread: whether a change that no hand made gave the parameters
        the other slot's values since the last call. */
    bool takeOtherSlotReached() noexcept { return otherSlotReached.exchange (false, std::memory_order_acq_rel); }

    /** Message thread, as the posted call runs: the next change the tree takes in posts again.
        Returns whether no step changed since the tree last took changes in: when one did, a
        host's burst of changes (an undo) may still be arriving, and the tree's next take posts. */
    bool rearm() noexcept;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    /** Every step of the 22 parameters fits one word (50 bits): each its own field. */
    static uint64_t pack (const Steps& steps) noexcept;
    static uint64_t withStep (uint64_t packed, int index, int step) noexcept;
    static int stepIn (uint64_t packed, int index) noexcept;

    const std::function<void()> post;
    juce::ValueTree* watched = nullptr;
    std::atomic<uint64_t> current { 0 }, otherSlot { 0 };
    std::atomic<uint32_t> openGestures { 0 }, byHand { 0 };
    std::atomic<uint32_t> numChanges { 0 }, numChangesTaken { 0 };
    std::atomic<bool> posted { false }, otherSlotReached { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterChangeWatch)
};
