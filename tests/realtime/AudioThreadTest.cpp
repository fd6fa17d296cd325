// What the host's audio thread runs of ours — processBlock and the parameter callbacks, with the
// control frames they queue — must never take a lock, allocate, signal a condition variable or
// write to a file descriptor: any of them can stall the audio thread behind another thread.
// The library's own listener bookkeeping around our callbacks is not counted.

#include "AudioThreadGuard.h"
#include "app/KolvarControlPlugin.h"
#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarParameterTable.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace
{
/** The processor with the audio thread marked inside each of our callbacks. */
class MarkedProcessor final : public KolvarControlPlugin
{
public:
    using KolvarControlAudioProcessor::processBlock;
    using KolvarControlPlugin::KolvarControlPlugin;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        const AudioThreadGuard::Scope marked;
        KolvarControlAudioProcessor::processBlock (buffer, midi);
    }

    void parameterValueChanged (int index, float value) override
    {
        const AudioThreadGuard::Scope marked;
        KolvarControlAudioProcessor::parameterValueChanged (index, value);
    }

    void parameterChanged (const juce::String& id, float value) override
    {
        const AudioThreadGuard::Scope marked;
        KolvarControlAudioProcessor::parameterChanged (id, value);
    }
};

/** The i-th change: every parameter in turn, away from the "-Init-" value and back. */
std::pair<int, float> changeNumber (int i)
{
    const auto id = i % KolvarParameterTable::numParameters;
    const auto& entry = KolvarParameterTable::entries[(size_t) id];
    const auto away = entry.defaultValue == entry.maximum ? entry.defaultValue - 1 : entry.defaultValue + 1;
    return { id, (float) ((i / KolvarParameterTable::numParameters) % 2 == 0 ? away : entry.defaultValue) };
}

void expectNoCalls (const AudioThreadGuard::Counts& counts)
{
    EXPECT_EQ (counts.heapCalls, 0);
    EXPECT_EQ (counts.mutexLocks, 0);
    EXPECT_EQ (counts.conditionCalls, 0);
    EXPECT_EQ (counts.writes, 0);
}
} // namespace

TEST (AudioThread, TheGuardCountsWhatAMarkedThreadCalls)
{
    AudioThreadGuard::resetCounts();
    {
        const AudioThreadGuard::Scope marked;
        const juce::CriticalSection lock;
        const juce::ScopedLock held (lock);
        juce::MessageManager::callAsync ([] {});
    }

    const auto counts = AudioThreadGuard::getCounts();
    EXPECT_GT (counts.heapCalls, 0);
    EXPECT_GT (counts.mutexLocks, 0);
    EXPECT_GT (counts.writes, 0);
    EXPECT_TRUE (pumpPendingMessages());
}

TEST (AudioThread, BlocksAndParameterChangesWaitForNothingWhileHoldingAUnitWithTheEditorOpen)
{
    HubSimulator hub (HubSimulator::onFreePort (1));
    hub.start();
    MarkedProcessor processor (hub.getPort());
    processor.setStateInformation (nullptr, 0);
    ASSERT_EQ (processor.getCurrentPresetName(), "-Init-");
    ASSERT_TRUE (hub.waitForRegisteredClients (1, 5s));

    processor.hardwareSelected ("Kolvar-001");
    ASSERT_TRUE (hub.waitUntil ([&] { return hub.findUnit ("Kolvar-001")->holder != 0; }, 5s));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor.getSelectedHardwareName() == "Kolvar-001"; }));

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    constexpr int numChanges = 10000;
    std::atomic<bool> finished { false };
    auto marks = 0;

    AudioThreadGuard::resetCounts();
    std::thread audio (
        [&]
        {
            for (int i = 0; i < numChanges; ++i)
            {
                processor.processBlock (buffer, midi);
                const auto [id, value] = changeNumber (i);
                auto* parameter = processor.getParameterTree().getParameter (juce::String (id));
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
                marks += processor.isPresetModified() ? 1 : 0;
                std::this_thread::sleep_for (20us);
            }

            finished = true;
        });

    ASSERT_TRUE (pumpMessagesUntil ([&] { return finished.load(); }, 120s));
    audio.join();

    const auto counts = AudioThreadGuard::getCounts();
    expectNoCalls (counts);
    EXPECT_GT (counts.semaphorePosts, 0) << "the send thread was woken";
    EXPECT_GT (marks, 0) << "the changes moved away from the preset";

    // The changes went out: the last one reaches the unit.
    const auto [lastId, lastValue] = changeNumber (numChanges - 1);
    EXPECT_TRUE (hub.waitForControl ("Kolvar-001", lastId, (uint16_t) lastValue, 5s));
}
