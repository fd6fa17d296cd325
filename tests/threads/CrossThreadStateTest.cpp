// State that two threads reach at once: the preset store, saved into on the message thread while
// the host restores a session on its own thread, the preset list all instances share, saved into
// while the host creates instances that read the changing folder again, and calls posted to the
// message thread while the host destroys the instance on another one. Plain runs catch crashes; the ThreadSanitizer
// run (tools/tsan/run-thread-tests.sh) catches every unguarded access.

#include "plugin/KolvarControlAudioProcessor.h"
#include "presets/PresetFolder.h"
#include "support/HostStateBlob.h"
#include "support/JucePrinters.h"
#include "support/MessagePump.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST (CrossThreadState, PresetsSavedWhileTheHostRestoresSessionsNamingThem)
{
    getPresetFolder().deleteRecursively(); // the list counts only what this test saves
    const ReservedPort noHub;
    KolvarControlAudioProcessor processor (noHub.getPort());
    auto& presets = processor.getPresetHandler();
    constexpr int numSaves = 60;

    std::vector<juce::MemoryBlock> sessions;

    for (int i = 0; i < numSaves; ++i)
        sessions.push_back (
            makeHostStateBlob (processor.getParameterTree().copyState(), "", 0, "Race " + std::to_string (i)));

    std::atomic<bool> saving { true };
    std::thread host (
        [&]
        {
            for (size_t round = 0; saving; ++round)
            {
                const auto& session = sessions[round % sessions.size()];
                processor.setStateInformation (session.getData(), (int) session.getSize());
            }
        });

    for (int i = 0; i < numSaves; ++i)
    {
        EXPECT_TRUE (presets.savePreset (getPresetFolder().getChildFile ("Race " + juce::String (i) + ".pvf")));
        EXPECT_TRUE (pumpPendingMessages());
    }

    saving = false;
    host.join();
    EXPECT_EQ (presets.getPresetNames().size(), numSaves + 1);
    EXPECT_TRUE (presets.getPreset ("Race 7").found);
}

TEST (CrossThreadState, InstancesCreatedWhileOneSavesListEverySavedPreset)
{
    getPresetFolder().deleteRecursively();
    const ReservedPort noHub;
    KolvarControlAudioProcessor saver (noHub.getPort());
    constexpr int numSaves = 150;
    std::atomic<int> numSaved { 0 };
    int numSynced = 0;

    // Another host thread creates instances, each reading the folder again that the saves and
    // the files a sync tool brings keep changing.
    std::thread host (
        [&]
        {
            for (; numSaved < numSaves; ++numSynced)
            {
                const int savedBefore = numSaved;
                const auto synced = getPresetFolder().getChildFile ("Synced/File " + juce::String (numSynced) + ".pvf");
                ASSERT_TRUE (synced.getParentDirectory().createDirectory() && synced.replaceWithText ("<Parameters/>"));

                KolvarControlAudioProcessor instance (noHub.getPort());
                const auto names = instance.getPresetHandler().getPresetNames();

                for (int i = 0; i < savedBefore; ++i)
                    ASSERT_TRUE (names.contains ("Saved " + juce::String (i)))
                        << "listing " << numSynced << ", save " << i;
            }
        });

    juce::StringArray expected { "-Init-" };

    for (int i = 0; i < numSaves; ++i)
    {
        const auto name = "Saved " + juce::String (i);
        ASSERT_TRUE (saver.getPresetHandler().savePreset (getPresetFolder().getChildFile (name + ".pvf")));
        ++numSaved;
        EXPECT_TRUE (saver.getPresetHandler().getPresetNames().contains (name)) << name;
        expected.add (name);
    }

    host.join();

    for (int i = 0; i < numSynced; ++i)
        expected.add ("Synced/File " + juce::String (i));

    KolvarControlAudioProcessor last (noHub.getPort());
    auto listed = last.getPresetHandler().getPresetNames();
    listed.sort (true);
    expected.sort (true);
    EXPECT_EQ (listed, expected);
}

// What fails here is a crash or a ThreadSanitizer report: a posted call that reached an instance
// destroyed on another thread. The standalone app's instance posts the start of its first session.
// The message thread waits while the instance goes: the parameter tree's own timer, which the
// framework runs on the message thread, must not be running while its tree is destroyed.
TEST (CrossThreadState, PostedCallsMeetAnInstanceDestroyedOnAnotherThread)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);

    for (int round = 0; round < 50; ++round)
    {
        const ReservedPort noHub;
        auto processor = std::make_unique<KolvarControlAudioProcessor> (noHub.getPort());
        std::thread host ([&processor] { processor.reset(); });
        host.join();
        EXPECT_TRUE (pumpPendingMessages());
    }

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
}
