// The preset-modified mark after a save, which compares against the values just saved, not against
// the preset that was loaded before, and after a restore, which compares against the preset the
// restored session names: the mark says whether the values differ from that preset's, whatever
// the session stored, and keeps the stored mark only when this machine does not know the preset.

#include "plugin/KolvarControlAudioProcessor.h"
#include "plugin/StateBlobReader.h"
#include "presets/PresetFolder.h"
#include "support/HostStateBlob.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
constexpr int threshold = 21, makeupGain = 18; // "-Init-" holds 127 and 0

void setValue (KolvarControlAudioProcessor& processor, int id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (juce::String (id));
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void setThreshold (KolvarControlAudioProcessor& processor, float value) { setValue (processor, threshold, value); }

/** A preset of this machine: the threshold at 40 and the makeup gain at 8. */
const juce::String knownPreset = "Mark Preset";

void saveKnownPreset()
{
    const ReservedPort noHub;
    KolvarControlAudioProcessor saver (noHub.getPort());
    setValue (saver, threshold, 40.0f);
    setValue (saver, makeupGain, 8.0f);
    ASSERT_TRUE (saver.getPresetHandler().savePreset (getPresetFolder().getChildFile (knownPreset + ".pvf")));
}

/** A session as a host stores it, with these two values and the rest as "-Init-" holds them. */
juce::MemoryBlock makeSession (int thresholdValue, int makeupValue, uint8_t mark, const std::string& preset)
{
    const ReservedPort noHub;
    KolvarControlAudioProcessor source (noHub.getPort());
    auto tree = source.getParameterTree().copyState();
    tree.getChildWithProperty ("id", juce::String (threshold)).setProperty ("value", thresholdValue, nullptr);
    tree.getChildWithProperty ("id", juce::String (makeupGain)).setProperty ("value", makeupValue, nullptr);
    return makeHostStateBlob (tree, "", mark, preset);
}

struct Move
{
    int id;
    float value;
    bool modifiedAfterwards;
};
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
    StateBlobReader reader (state.getData(), state.getSize());
    reader.readValueTree();
    reader.readString();
    EXPECT_TRUE (reader.readFlag());
    EXPECT_EQ (reader.readString(), "Saved Mark");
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

TEST (PresetMark, AfterARestoreTheMarkSaysWhetherTheValuesDifferFromTheNamedPreset)
{
    ASSERT_NO_FATAL_FAILURE (saveKnownPreset());

    struct Case
    {
        const char* session;
        uint8_t storedMark;
        std::string preset;
        int restoredThreshold, restoredMakeup;
        bool modified;
        std::vector<Move> moves;
    };

    // The session's mark and preset, its threshold and makeup gain; the mark after the restore,
    // then after each move.
    const std::string known = knownPreset.toStdString();
    const int t = threshold, m = makeupGain;

    // clang-format off
    const Case cases[] {
        { "modified, preset known",         1, known,       50, 3, true,  { { t, 40, true }, { m, 8, false } } },
        { "modified, values at the preset", 1, known,       40, 8, false, { { t, 41, true }, { t, 40, false } } },
        { "unmodified, preset changed"    , 0, known,       50, 3, true,  { { t, 40, true }, { m, 8, false } } },
        { "modified, preset unknown",       1, "Elsewhere", 50, 3, true,  { { t, 127, true }, { m, 0, true } } },
        { "unmodified, preset unknown",     0, "Elsewhere", 50, 3, false, { { t, 51, true }, { t, 50, false } } },
        { "modified, no preset named",      1, "",          50, 3, true,  { { t, 127, true }, { m, 0, false } } },
        { "unmodified, no preset named",    0, "",          50, 3, true,  { { t, 127, true }, { m, 0, false } } },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.session);
        const ReservedPort noHub;
        KolvarControlAudioProcessor processor (noHub.getPort());
        const auto session = makeSession (c.restoredThreshold, c.restoredMakeup, c.storedMark, c.preset);
        processor.setStateInformation (session.getData(), (int) session.getSize());

        EXPECT_EQ (processor.getCurrentPresetName(), c.preset.empty() ? "-Init-" : juce::String (c.preset));
        EXPECT_EQ (processor.isPresetModified(), c.modified) << "right after the restore";

        for (const auto& move : c.moves)
        {
            setValue (processor, move.id, move.value);
            EXPECT_EQ (processor.isPresetModified(), move.modifiedAfterwards) << move.id << " at " << move.value;
        }
    }
}

TEST (PresetMark, AStoredMarkWithNothingToCompareAgainstLastsUntilALoadOrASave)
{
    ASSERT_NO_FATAL_FAILURE (saveKnownPreset());
    const auto session = makeSession (50, 3, 1, "Elsewhere");

    const std::pair<const char*, std::function<bool (PvnPresetHandler&)>> actions[] {
        { "load",
          [] (PvnPresetHandler& presets)
          {
              return presets.loadPreset (knownPreset);
          } },
        { "save",
          [] (PvnPresetHandler& presets)
          {
              return presets.savePreset (getPresetFolder().getChildFile ("Saved Elsewhere.pvf"));
          } },
    };

    for (const auto& [action, act] : actions)
    {
        SCOPED_TRACE (action);
        const ReservedPort noHub;
        KolvarControlAudioProcessor processor (noHub.getPort());
        processor.setStateInformation (session.getData(), (int) session.getSize());
        ASSERT_TRUE (processor.isPresetModified());

        ASSERT_TRUE (act (processor.getPresetHandler()));
        EXPECT_FALSE (processor.isPresetModified());

        const auto before = processor.getParameterTree().getParameter ("21")->getValue();
        setThreshold (processor, 90.0f);
        EXPECT_TRUE (processor.isPresetModified());
        processor.getParameterTree().getParameter ("21")->setValueNotifyingHost (before);
        EXPECT_FALSE (processor.isPresetModified());
    }
}
