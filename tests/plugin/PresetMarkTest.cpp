// The preset-modified mark after a save: it compares against the values just saved, not against
// the preset that was loaded before.

#include "plugin/KolvarControlAudioProcessor.h"
#include "plugin/PresetFolder.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (PresetMark, AfterASaveTheMarkComparesAgainstTheSavedValues)
{
    const ReservedPort noHub;
    KolvarControlAudioProcessor processor (noHub.getPort());
    processor.setStateInformation (nullptr, 0); // "-Init-" current, the threshold at 127
    auto* threshold = processor.getParameterTree().getParameter ("21");
    const auto setThreshold = [threshold] (float value)
    {
        threshold->setValueNotifyingHost (threshold->convertTo0to1 (value));
    };

    setThreshold (10.0f);
    ASSERT_TRUE (processor.isPresetModified());

    ASSERT_TRUE (processor.getPresetHandler().savePreset (getPresetFolder().getChildFile ("Saved Mark.pvf")));
    EXPECT_FALSE (processor.isPresetModified());
    EXPECT_EQ (processor.getCurrentPresetName(), "Saved Mark");

    for (const auto& [value, modified] : { std::pair { 127.0f, true }, { 10.0f, false }, { 11.0f, true } })
    {
        setThreshold (value);
        EXPECT_EQ (processor.isPresetModified(), modified) << "threshold " << value;
    }

    // The state blob carries the same mark.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto flagPosition = state.getSize() - std::strlen ("Saved Mark") - 2;
    EXPECT_EQ (static_cast<const char*> (state.getData())[flagPosition], 1);
}
