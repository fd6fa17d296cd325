#include "plugin/KolvarControlAudioProcessor.h"
#include "support/FreePort.h"
#include "support/HostStateBlob.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock stateOf (KolvarControlAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (KolvarControlAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

float valueOf (KolvarControlAudioProcessor& processor, const char* id)
{
    return *processor.getParameterTree().getRawParameterValue (id);
}

/** A processor whose hub link points at a port where nothing listens. */
struct Instance
{
    KolvarControlAudioProcessor processor { findUnusedLoopbackPort() };
};

} // namespace

TEST (StateBlob, IsTheTreeFollowedByThreeFields)
{
    Instance source;
    source.processor.getParameterTree().getParameter ("21")->setValueNotifyingHost (1.0f);
    const auto block = stateOf (source.processor);

    juce::MemoryInputStream stream (block, false);
    const auto tree = juce::ValueTree::readFromStream (stream);
    EXPECT_EQ ((float) tree.getChildWithProperty ("id", "21")["value"], 255.0f);

    // A new instance has no unit, no modified mark and no current preset yet.
    const auto rest = block.getSize() - (size_t) stream.getPosition();
    ASSERT_EQ (rest, 3u);
    const auto* bytes = static_cast<const char*> (block.getData()) + stream.getPosition();
    EXPECT_EQ (std::string (bytes, 3), std::string (3, '\0'));
}

TEST (StateBlob, RoundTripsParametersUnitFlagAndPresetName)
{
    Instance source;
    auto tree = source.processor.getParameterTree().copyState();
    tree.getChildWithProperty ("id", "16").setProperty ("value", 5.0f, nullptr);
    restore (source.processor, makeHostStateBlob (tree, "KOLVAR-001", 1, "Vocals/Soft Lead"));

    Instance target;
    restore (target.processor, stateOf (source.processor));

    EXPECT_EQ (valueOf (target.processor, "16"), 5.0f);
    EXPECT_EQ (target.processor.getSelectedHardwareName(), "KOLVAR-001");
    EXPECT_TRUE (target.processor.isPresetModified());
    EXPECT_EQ (target.processor.getCurrentPresetName(), "Vocals/Soft Lead");
}

TEST (StateBlob, OnlyTheTreeGivesNoUnitCleanFlagAndInit)
{
    Instance instance;
    auto tree = instance.processor.getParameterTree().copyState();
    tree.getChildWithProperty ("id", "19").setProperty ("value", 2.0f, nullptr);

    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    restore (instance.processor, stream.getMemoryBlock());

    EXPECT_EQ (valueOf (instance.processor, "19"), 2.0f);
    EXPECT_EQ (instance.processor.getSelectedHardwareName(), "");
    EXPECT_FALSE (instance.processor.isPresetModified());
    EXPECT_EQ (instance.processor.getCurrentPresetName(), "-Init-");
    EXPECT_TRUE (instance.processor.isHubLinkStarted());
}

TEST (StateBlob, ModifiedMarkSurvivesMovingControlsBack)
{
    Instance instance;
    const auto defaults = instance.processor.getParameterTree().copyState();
    restore (instance.processor, makeHostStateBlob (defaults, "", 1, "Bass"));

    instance.processor.getParameterTree().getParameter ("21")->setValueNotifyingHost (0.2f);
    instance.processor.getParameterTree().getParameter ("21")->setValueNotifyingHost (127.0f / 255.0f);

    EXPECT_TRUE (instance.processor.isPresetModified());
    EXPECT_EQ (instance.processor.getCurrentPresetName(), "Bass");
}

TEST (StateBlob, EveryTruncationRestoresWhatItCan)
{
    Instance source;
    auto tree = source.processor.getParameterTree().copyState();
    tree.getChildWithProperty ("id", "21").setProperty ("value", 200.0f, nullptr);
    const auto full = makeHostStateBlob (tree, "KOLVAR-002", 1, "Drums");

    juce::MemoryOutputStream treeOnly;
    tree.writeToStream (treeOnly);
    const auto treeSize = treeOnly.getDataSize();

    for (size_t length = 0; length <= full.getSize(); ++length)
    {
        SCOPED_TRACE (length);
        Instance target;
        target.processor.setStateInformation (full.getData(), (int) length);

        const auto treeComplete = length >= treeSize;
        EXPECT_EQ (valueOf (target.processor, "21"), treeComplete ? 200.0f : 127.0f);

        const auto unitComplete = length >= treeSize + 11;
        EXPECT_EQ (target.processor.getSelectedHardwareName(), unitComplete ? "KOLVAR-002" : "");
        EXPECT_EQ (target.processor.isPresetModified(), length >= treeSize + 12);
    }
}

TEST (StateBlob, RandomAndHostileBytesNeverCrash)
{
    juce::Random random (1234);
    Instance target;
    const auto validTree = stateOf (target.processor);

    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock block (validTree);

        if (round % 3 == 0)
            block.setSize ((size_t) random.nextInt (512), true);

        const auto flips = 1 + random.nextInt (8);
        for (int i = 0; i < flips && block.getSize() > 0; ++i)
            block[random.nextInt ((int) block.getSize())] = (char) random.nextInt (256);

        target.processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    // Counts that promise more than the data holds, and a tree nested without end.
    const uint8_t hugeCounts[] = { 'P', 0, 4, 0xff, 0xff, 0xff, 0x7f };
    target.processor.setStateInformation (hugeCounts, sizeof (hugeCounts));

    std::vector<uint8_t> deep;
    for (int i = 0; i < 100000; ++i)
        deep.insert (deep.end(), { 'T', 0, 0, 1, 1 });
    target.processor.setStateInformation (deep.data(), (int) deep.size());

    target.processor.setStateInformation (nullptr, 0);
    target.processor.setStateInformation (hugeCounts, -5);

    EXPECT_EQ (target.processor.getParameterTree().getParameter ("21")->getNumSteps(), 256);
}
