// The preset-modified mark after a save, which compares against the values just saved, not against
// the preset that was loaded before, and after a restore, which compares against the preset the
// restored session names.

#include "plugin/KolvarControlAudioProcessor.h"
#include "plugin/PresetFolder.h"
#include "support/HostStateBlob.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
void setThreshold (KolvarControlAudioProcessor& processor, float value)
{
    auto* threshold = processor.getParameterTree().getParameter ("21");
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (value));
}
} // namespace

TEST (PresetMark, AfterASaveTheMarkComparesAgainstTheSavedValues)
{
    const ReservedPort noHub;
    KolvarControlAudioProcessor processor (noHub.getPort());
    processor.setStateInformation (nullptr, 0); // "-Init-" current, the threshold at 127

    setThreshold (processor, 10.0f);
    ASSERT_TRUE (processor.isPresetModified());

    ASSERT_TRUE (processor.getPresetHandler().savePreset (getPresetFolder().getChildFile ("Saved Mark.pvf")));
    EXPECT_FALSE (processor.isPresetModified());
    EXPECT_EQ (processor.getCurrentPresetName(), "Saved Mark");

    for (const auto& [value, modified] : { std::pair { 127.0f, true }, { 10.0f, false }, { 11.0f, true } })
    {
        setThreshold (processor, value);
        EXPECT_EQ (processor.isPresetModified(), modified) << "threshold " << value;
    }

    // The state blob carries the same mark.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto flagPosition = state.getSize() - std::strlen ("Saved Mark") - 2;
    EXPECT_EQ (static_cast<const char*> (state.getData())[flagPosition], 1);
}

TEST (PresetMark, AfterARestoreTheMarkComparesAgainstThePresetTheSessionNames)
{
    // A session saved right after its preset was: it names the preset, unmodified.
    const ReservedPort noHub;
    KolvarControlAudioProcessor saver (noHub.getPort());
    saver.setStateInformation (nullptr, 0);
    setThreshold (saver, 40.0f);
    ASSERT_TRUE (saver.getPresetHandler().savePreset (getPresetFolder().getChildFile ("Restored Mark.pvf")));
    const auto session = saveHostState (saver);

    KolvarControlAudioProcessor processor (noHub.getPort());
    processor.setStateInformation (session.getData(), (int) session.getSize());
    EXPECT_FALSE (processor.isPresetModified());
    EXPECT_EQ (processor.getCurrentPresetName(), "Restored Mark");

    for (const auto& [value, modified] : { std::pair { 41.0f, true }, { 40.0f, false }, { 127.0f, true } })
    {
        setThreshold (processor, value);
        EXPECT_EQ (processor.isPresetModified(), modified) << "threshold " << value;
    }
}
