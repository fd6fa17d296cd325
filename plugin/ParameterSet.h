#pragma once

#include "hub/HubConnection.h"
#include "plugin/KolvarParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <optional>

/** The instance's 22 parameters as one set of integer values (the positions the unit takes), and
    how their changes reach the unit: one by one, or as one set of every value while the whole set
    is being replaced (preset loads, state restores, slot switches, pastes).

    Reading and the change path are lock-free, so the host's audio thread may use them. */
class ParameterSet
{
public:
    using Values = std::array<int, KolvarParameterTable::numParameters>;

    ParameterSet (juce::AudioProcessorValueTreeState& parameters, HubConnection& hubConnection);

    /** Any thread, the audio thread included. */
    int read (int index) const noexcept;
    Values read() const noexcept;

    /** Any thread but the audio thread: the values as a parameter tree, as the state holds it. */
    juce::ValueTree makeTree (const Values& values) const;

    /** Any thread but the audio thread: the values a parameter tree read from a state gives, each
        a legal value (a missing one the default); nothing when it is no parameter tree. */
    std::optional<Values> readTree (const juce::ValueTree& tree) const;

    /** The parameter of an index; the tree holds one for every index. */
    juce::RangedAudioParameter& operator[] (int index) const noexcept { return *list[(size_t) index]; }

    /** Message thread: makes these the parameters' values as one step a host can undo (a gesture
        for each parameter that changes, all begun before the first change and ended after the
        last), and sends them to the unit in one write. Values outside a range are clamped to it.
        Returns false, and sends nothing, when the parameters hold these values already. */
    bool apply (const Values& values);

    /** Any thread but the audio thread: the whole set is being replaced, or is no longer; while it
        is, changes are only noted, and the caller sends every value once it has finished. */
    void beginWholeChange() noexcept { ++wholeChanges; }
    void endWholeChange() noexcept { --wholeChanges; }

    /** Whichever thread changes a parameter, the audio thread included: lock-free. Sends the new
        value alone, or notes it while the whole set is being replaced. */
    void parameterChanged (int index, int value) noexcept;

    /** Any thread but the audio thread: sends every value in one write, each read when the link
        writes it, so that none it writes is older than a change queued meanwhile. */
    void sendAll() noexcept { hub.sendAllControls(); }

private:
    juce::AudioProcessorValueTreeState& tree;
    HubConnection& hub;
    std::array<juce::RangedAudioParameter*, KolvarParameterTable::numParameters> list {};
    std::atomic<int> wholeChanges { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSet)
};
