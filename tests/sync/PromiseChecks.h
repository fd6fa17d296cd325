#pragma once

#include "sync/SentValueLog.h"
#include "sync/WorldParts.h"

#include <chrono>
#include <string>

/** What a randomized world promises once things have settled: every instance is registered with
    no claim on its way and no wait for a lost connection, shows the unit the hub gives it, and
    its unit holds exactly its values; a plugged-in unit an instance chooses is not left free;
    whose unit it is follows the rules of ChoiceLedger; no slot's settings are lost
    (SlotPromise); the editor open all along shows what an editor opened now shows; and no value
    reached a unit after a newer value of the same control (SentValueLog). Message thread. */
class PromiseChecks
{
public:
    PromiseChecks (WorldParts& parts, SentValueLog& sentValues);

    /** Waits, with the message queue running, until the promises hold, at most the time-out;
        returns what broke them then, or an empty string. */
    std::string settle (std::chrono::milliseconds timeout, juce::AudioProcessorEditor& editorOpenAllAlong);

private:
    /** What the user of an editor opened only to be compared does: nothing that reaches a processor. */
    struct UnconnectedListener : public EditorChangeListener
    {
        void editorClosing() override {}
        void hardwareSelected (const std::string&) override {}
    };

    KolvarControlAudioProcessor& instance (int index) { return *parts.instances[(size_t) index]; }
    std::string describeBreach();
    std::string describeInstanceBreach (int instance, const std::vector<HubSimulator::Unit>& units);
    HubSimulator::Controls valuesOf (int instance);

    WorldParts& parts;
    SentValueLog& sentValues;
    UnconnectedListener unconnected;
};
