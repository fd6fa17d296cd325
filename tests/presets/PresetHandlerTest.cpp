/*
 * Checks the preset store each processor owns: how it finds .pvf files under the preset folder,
 * lists them, looks them up, saves the current parameters and notifies listeners. Each test starts
 * and ends with the preset folder deleted. It then writes files with writePreset and presetXml
 * before constructing a processor, because construction creates and reads the folder.
 * RecordingPresetListener turns every notification into a line of text, so a test can compare a
 * whole sequence of notifications at once. Later tests check that several instances share one
 * list, which follows the folder's contents.
 */
#include "plugin/KolvarControlAudioProcessor.h"
#include "presets/PresetFolder.h"
#include "support/HostStateBlob.h"
#include "support/JucePrinters.h"
#include "support/ReservedPort.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
/** Records the preset store's notifications in the order they arrive. */
struct RecordingPresetListener : public PvnPresetHandlerListener
{
    // Keeps only the values of the latest load, so a test sees the map the most recent
    // presetLoaded reported.
    void presetLoaded (const juce::String& name, const std::map<juce::String, int>& v) override
    {
        events.add ("loaded " + name);
        values = v;
    }
    void presetLoadStarting() override { events.add ("starting"); }
    void presetStateReplaced() override { events.add ("replaced"); }
    void presetSaved (const juce::String& name) override { events.add ("saved " + name); }

    // One entry per notification, e.g. "starting", "replaced", "loaded -Init-" for one load, so
    // joinIntoString shows their order in one string.
    juce::StringArray events;
    std::map<juce::String, int> values;
};

// Builds a preset whose parameter 21 holds threshold, then two entries for id 5 (a malformed one
// first, then 1.0) and one entry without an id, so a reader's handling of duplicate and missing
// ids shows in its result. Each call overwrites the one static string, so the returned pointer is
// good only until the next call; every caller hands it straight to writePreset.
const char* presetXml (int threshold)
{
    static juce::String text;
    text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters version=\"1.2.2\">\n"
           "  <PARAM id=\"21\" value=\"" +
           juce::String (threshold) +
           ".0\"/>\n  <PARAM id=\"5\" value=\" -1.9x\"/>\n"
           "  <PARAM id=\"5\" value=\"1.0\"/>\n  <PARAM value=\"3\"/>\n</Parameters>\n";
    return text.toRawUTF8();
}

class PresetHandlerTest : public ::testing::Test
{
protected:
    // Deleting before as well as after keeps files left by an aborted run from changing what a new
    // processor lists.
    void SetUp() override { getPresetFolder().deleteRecursively(); }
    void TearDown() override { getPresetFolder().deleteRecursively(); }

    // Creates missing parent folders first, so paths such as "Factory/Keys/Deep/Pad.pvf" can be
    // written. A failed ASSERT returns only from this helper, while the calling test goes on as
    // failed.
    static void writePreset (const juce::String& relativePath, const juce::String& content)
    {
        const auto file = getPresetFolder().getChildFile (relativePath);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (content));
    }
};
} // namespace

TEST_F (PresetHandlerTest, CreatesTheFolderUnderDocuments)
{
    // The folder must be absent here, so the checks below prove that constructing the processor
    // created it.
    ASSERT_FALSE (getPresetFolder().exists());
    KolvarControlAudioProcessor processor;

    EXPECT_TRUE (getPresetFolder().isDirectory());
    EXPECT_EQ (getPresetFolder(), TemporaryHome::current().getChildFile ("Documents/Plovent Pro Audio/Kolvar Control"));
}

TEST_F (PresetHandlerTest, ListsInitFirstThenFilesOfAnyDepthWithoutRegardToCase)
{
    writePreset ("Drums.pvf", presetXml (10));
    writePreset ("bass.pvf", presetXml (20));
    writePreset ("Vocals/Soft Lead.pvf", presetXml (30));
    writePreset ("Factory/Keys/Deep/Pad.pvf", presetXml (40));
    // Three files that must not be listed: truncated XML, a file without the .pvf extension, and a
    // file named like the built-in -Init-, which the built-in entry shadows (its 21 stays 127, not
    // 60).
    writePreset ("Broken.pvf", "<Parameters><PARAM id=");
    writePreset ("Notes.txt", presetXml (50));
    writePreset ("-Init-.pvf", presetXml (60));

    KolvarControlAudioProcessor processor;
    const auto names = processor.getPresetHandler().getPresetNames();

    // -Init- comes first, then the rest sorted without regard to case ("bass" before "Drums"),
    // with sub-folders joined by '/'.
    EXPECT_EQ (names.joinIntoString ("|"), "-Init-|bass|Drums|Factory/Keys/Deep/Pad|Vocals/Soft Lead");
    EXPECT_EQ (processor.getPresetHandler().getPreset ("-Init-").values.at ("21"), 127);
    // Look-up ignores case too: the lower-case name finds the file written with 30.
    EXPECT_EQ (processor.getPresetHandler().getPreset ("vocals/soft lead").values.at ("21"), 30);
}

TEST_F (PresetHandlerTest, ReadsValuesAsIntegersFirstIdentifierWins)
{
    writePreset ("Odd.pvf", presetXml (127));
    KolvarControlAudioProcessor processor;

    // presetXml gives id 5 twice: the first, malformed entry decides the value and the later "1.0"
    // is dropped.
    const auto lookup = processor.getPresetHandler().getPreset ("Odd");
    ASSERT_TRUE (lookup.found);
    EXPECT_EQ (lookup.values.at ("21"), 127);
    EXPECT_EQ (lookup.values.at ("5"), 0); // " -1.9x" reads as -1, below the switch's range
    // A PARAM without an id is kept under the empty key.
    EXPECT_EQ (lookup.values.at (""), 3);

    EXPECT_FALSE (processor.getPresetHandler().getPreset ("Missing").found);
}

TEST_F (PresetHandlerTest, ValuesBetweenStepsAreTheirNearestStepsEverywhere)
{
    // As a tool writes 0.117647 of Threshold and 0.583333 of Makeup Gain scaled to their ranges.
    writePreset ("Scaled.pvf", "<Parameters><PARAM id=\"21\" value=\"29.99998\"/>"
                               "<PARAM id=\"18\" value=\"6.999996\"/></Parameters>");
    const ReservedPort noHub;
    KolvarControlAudioProcessor processor (noHub.getPort());
    processor.setStateInformation (nullptr, 0); // "-Init-" current, the link started
    auto& presets = processor.getPresetHandler();
    auto& threshold = *processor.getParameterTree().getParameter ("21");
    threshold.setValueNotifyingHost (threshold.convertTo0to1 (30.0f));

    const auto lookup = presets.getPreset ("Scaled");
    // Look-up rounds to the nearest step: 29.99998 becomes 30 and 6.999996 becomes 7, rather than
    // truncating to 29 and 6.
    EXPECT_EQ (lookup.values.at ("21"), 30);
    EXPECT_EQ (lookup.values.at ("18"), 7);

    ASSERT_TRUE (presets.loadPreset ("Scaled"));
    // The load puts the rounded steps into the parameter set as well, not only into the list
    // entry.
    EXPECT_EQ (processor.getParameterSet().read (21), 30);
    EXPECT_EQ (processor.getParameterSet().read (18), 7);

    // The state a host saves, and every preset saved from it, holds the steps.
    const auto state = processor.getParameterTree().copyState();
    // The tree a host saves holds exactly 30.0 and 7.0, so presets saved from it hold whole steps.
    EXPECT_EQ ((double) state.getChildWithProperty ("id", "21")["value"], 30.0);
    EXPECT_EQ ((double) state.getChildWithProperty ("id", "18")["value"], 7.0);

    // The host moves the threshold away and back, as it writes it: the preset's values again.
    threshold.setValueNotifyingHost (0.5f);
    ASSERT_TRUE (processor.isPresetModified());
    // 0.117647 maps back onto step 30, the preset's own value, so the preset counts as unmodified
    // although the normalised value differs slightly from the one the load set.
    threshold.setValueNotifyingHost (0.117647f);
    EXPECT_FALSE (processor.isPresetModified());
}

TEST_F (PresetHandlerTest, InitHoldsTheDefaultsAndLeavesNoVersionBehind)
{
    KolvarControlAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    // Moves two parameters off their defaults, so the load has something to undo.
    tree.getParameter ("21")->setValueNotifyingHost (0.0f);
    tree.getParameter ("0")->setValueNotifyingHost (1.0f);

    RecordingPresetListener listener;
    processor.getPresetHandler().addListener (&listener);
    processor.getPresetHandler().loadPreset ("-Init-");

    // A load notifies in this order: the start, the replacement of the state, then the name with
    // its values.
    EXPECT_EQ (listener.events.joinIntoString (","), "starting,replaced,loaded -Init-");
    // The built-in preset reports 22 values, 14 among them at 6.
    EXPECT_EQ (listener.values.size(), 22u);
    EXPECT_EQ (listener.values.at ("14"), 6);
    EXPECT_EQ (*tree.getRawParameterValue ("21"), 127.0f);
    EXPECT_EQ (*tree.getRawParameterValue ("0"), 0.0f);
    // Loading -Init- leaves no version property on the tree, unlike the files a save writes, whose
    // root carries version="1.2.2".
    EXPECT_FALSE (tree.copyState().hasProperty ("version"));
    EXPECT_EQ (processor.getCurrentPresetName(), "-Init-");

    listener.events.clear();
    // An unknown name is refused before any notification, so listeners see nothing.
    processor.getPresetHandler().loadPreset ("No Such Preset");
    EXPECT_TRUE (listener.events.isEmpty());
    processor.getPresetHandler().removeListener (&listener);
}

TEST_F (PresetHandlerTest, SavesReadableFilesAndReplacesTheEntryAtOnce)
{
    KolvarControlAudioProcessor processor;
    auto& presets = processor.getPresetHandler();
    // 0.5 of parameter 18 is step 6, as the file and the look-up show; 1.0 further down is step
    // 12.
    processor.getParameterTree().getParameter ("18")->setValueNotifyingHost (0.5f);

    RecordingPresetListener listener;
    presets.addListener (&listener);

    const auto file = getPresetFolder().getChildFile ("Mix/Glue.pvf");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (presets.savePreset (file));

    // A save sends only the saved notification, with the name taken from the path below the
    // folder, without the extension.
    EXPECT_EQ (listener.events.joinIntoString (","), "saved Mix/Glue");
    EXPECT_EQ (processor.getCurrentPresetName(), "Mix/Glue");
    EXPECT_TRUE (presets.getPresetNames().contains ("Mix/Glue"));
    EXPECT_EQ (presets.getPreset ("Mix/Glue").values.at ("18"), 6);

    const auto text = file.loadFileAsString();
    // Saved files start with a declaration, an empty line and a version on the root, all with CRLF
    // line ends, and each value carries one decimal place.
    EXPECT_TRUE (
        text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Parameters version=\"1.2.2\">\r\n"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"18\" value=\"6.0\"/>"));

    processor.getParameterTree().getParameter ("18")->setValueNotifyingHost (1.0f);
    // Saving over the same file replaces its list entry at once: the look-up already returns 12.
    ASSERT_TRUE (presets.savePreset (file));
    EXPECT_EQ (presets.getPreset ("Mix/Glue").values.at ("18"), 12);
    presets.removeListener (&listener);
}

TEST_F (PresetHandlerTest, WhatSaveAcceptsIsListedUnderTheSameNameByANewInstance)
{
    writePreset ("Bass.pvf", presetXml (20));
    // An empty sub-folder, so "Live/-Init-.pvf" has a folder to be written into.
    ASSERT_TRUE (getPresetFolder().getChildFile ("Live").createDirectory());

    KolvarControlAudioProcessor processor;
    auto& presets = processor.getPresetHandler();
    processor.getParameterTree().getParameter ("21")->setValueNotifyingHost (1.0f);
    RecordingPresetListener listener;
    presets.addListener (&listener);

    // The file, relative to the preset folder, and whether it can hold a preset of its name.
    std::vector<std::pair<juce::String, bool>> files {
        { "Lead.pvf", true },        { "Live/-Init-.pvf", true },   { "-Init-.pvf", false },
        { "-INIT-.pvf", false },     { "Old.pvf.Lead.pvf", false }, { ".pvf", false },
        { "../Outside.pvf", false },
    };

    // Where the folder search tells letter case apart, these would be listed otherwise or not at all.
    if (juce::File::areFileNamesCaseSensitive())
        files.insert (files.end(), { { "Shouting.PVF", false }, { "bass.pvf", false } });

    // Starts as the list a fresh instance shows and collects each accepted name in save order,
    // which here already matches the sorted order the handler lists.
    juce::StringArray accepted { "-Init-", "Bass" };

    for (const auto& [path, acceptable] : files)
    {
        SCOPED_TRACE (path);
        const auto file = getPresetFolder().getChildFile (path);
        const auto name = PvnPresetHandler::presetNameForFile (file);
        listener.events.clear();

        // getSaveProblem and savePreset must agree: the problem text is empty for exactly the
        // files a save accepts.
        EXPECT_EQ (presets.getSaveProblem (file).isEmpty(), acceptable);
        ASSERT_EQ (presets.savePreset (file), acceptable);
        // A refused save sends no notification, and the else branch checks that it wrote no file
        // either.
        EXPECT_EQ (listener.events, acceptable ? juce::StringArray { "saved " + name } : juce::StringArray());

        if (acceptable)
            accepted.add (name);
        else
            EXPECT_FALSE (file.existsAsFile());
    }

    // The refusal text quotes the clashing name in double quotes.
    EXPECT_TRUE (presets.getSaveProblem (getPresetFolder().getChildFile ("-Init-.pvf")).contains ("\"-Init-\""));
    // The refused saves of "-Init-.pvf" and "-INIT-.pvf" left the built-in entry at its default of
    // 127.
    EXPECT_EQ (presets.getPreset ("-Init-").values.at ("21"), 127);
    EXPECT_EQ (presets.getPresetNames(), accepted);
    presets.removeListener (&listener);

    // A fresh instance reads the folder again and must list exactly the names the saves accepted,
    // in the same order.
    KolvarControlAudioProcessor next;
    EXPECT_EQ (next.getPresetHandler().getPresetNames(), accepted);
    EXPECT_EQ (next.getPresetHandler().getPreset ("-Init-").values.at ("21"), 127);
}

TEST_F (PresetHandlerTest, FailedSaveReportsFalseAndChangesNothing)
{
    KolvarControlAudioProcessor processor;
    auto& presets = processor.getPresetHandler();
    RecordingPresetListener listener;
    presets.addListener (&listener);

    // A plain file stands where a sub-folder of the path should be, so the write cannot succeed.
    const auto blocker = getPresetFolder().getChildFile ("NotAFolder");
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder should be"));
    const auto before = presets.getPresetNames();

    EXPECT_FALSE (presets.savePreset (blocker.getChildFile ("Lost.pvf")));
    EXPECT_TRUE (listener.events.isEmpty());
    EXPECT_EQ (presets.getPresetNames(), before);
    // The current name stays empty, as on a new instance, and does not take the name of the failed
    // save.
    EXPECT_EQ (processor.getCurrentPresetName(), juce::String());
    presets.removeListener (&listener);
}

TEST_F (PresetHandlerTest, APresetIsWrittenOnlyWhenItsFileReadsBackAsListed)
{
    // A host may restore a state whose tree carries properties of its own (from a blob written by
    // hand or by another program).
    const struct
    {
        const char* what;
        juce::String name, value;
        // Whether savePreset must succeed and leave a file behind.
        bool saved;
    } cases[] = {
        { "a name of another script", juce::String::fromUTF8 ("Gr\xc3\xb6\xc3\x9f\x65"), "1", true },
        { "a value that XML escapes", "note", juce::String::fromUTF8 ("<1> & \xf0\x9f\x8e\x9b\t\r\n"), true },
        { "a name that is no XML name", "two words", "1", false },
        { "a control character XML cannot hold", "note", juce::String::charToString (1), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new processor for each case, so one case's restored state cannot carry into the next.
        const ReservedPort noHub;
        KolvarControlAudioProcessor processor (noHub.getPort());
        auto state = processor.getParameterTree().copyState();
        state.setProperty (c.name, c.value, nullptr);
        // Moves 21 to 60, so the value read back shows that the restored state, not the default,
        // was saved.
        state.getChildWithProperty ("id", "21").setProperty ("value", 60.0, nullptr);
        const auto blob = makeHostStateBlob (state, "", 0, "");
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        const auto file = getPresetFolder().getChildFile ("Carried.pvf");
        ASSERT_EQ (processor.getPresetHandler().savePreset (file), c.saved);
        // A refused save leaves no file behind.
        ASSERT_EQ (file.existsAsFile(), c.saved);

        if (!c.saved)
            continue;

        const auto listed = processor.getPresetHandler().getPreset ("Carried");
        const auto reread = processor.getPresetHandler().readPresetFile (file);
        // The list entry must equal the tree the file reads back as, so the list and a later read
        // cannot differ.
        EXPECT_TRUE (listed.state.isEquivalentTo (reread.state)) << file.loadFileAsString();
        EXPECT_EQ (reread.state[juce::Identifier (c.name)].toString(), c.value);
        EXPECT_EQ (reread.values.at ("21"), 60);
        // Removed so that the next case writes a new file instead of overwriting this one.
        ASSERT_TRUE (file.deleteFile());
    }
}

// Names are the path below the preset folder with '/' between levels and the extension dropped.
// Backslashes count as separators too, and a file outside the folder keeps its whole path without
// the leading '/'.
TEST (PresetNames, DerivedFromThePathBelowThePresetFolder)
{
    const auto folder = getPresetFolder().getFullPathName();
    const struct
    {
        juce::String path;
        const char* name;
    } cases[] = {
        { folder + "/Lead.pvf", "Lead" },
        { folder + "/Vocals/Soft Lead.pvf", "Vocals/Soft Lead" },
        { folder + "\\Win\\Style.pvf", "Win/Style" },
        { "/elsewhere/Loose.pvf", "elsewhere/Loose" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PvnPresetHandler::presetNameForFile (juce::File (c.path)), c.name) << c.path;
}

TEST_F (PresetHandlerTest, PresetFolderThatIsAFileGivesInitOnlyAndFailedSaves)
{
    // Puts a plain file where the preset folder should be; its parent is created first so this
    // write can succeed.
    ASSERT_TRUE (getPresetFolder().getParentDirectory().createDirectory());
    ASSERT_TRUE (getPresetFolder().replaceWithText ("not a folder"));

    KolvarControlAudioProcessor processor;
    auto& presets = processor.getPresetHandler();

    // With no folder to search, only the built-in preset is listed.
    EXPECT_EQ (presets.getPresetNames().joinIntoString ("|"), "-Init-");
    EXPECT_FALSE (presets.savePreset (getPresetFolder().getChildFile ("New.pvf")));
    // The failed save leaves that file in place and does not replace it with a folder.
    EXPECT_TRUE (getPresetFolder().existsAsFile());
    getPresetFolder().deleteFile();
}

TEST_F (PresetHandlerTest, InstancesShareOneListThatFollowsTheFolder)
{
    writePreset ("Bass.pvf", presetXml (20));
    KolvarControlAudioProcessor first;

    // Changed by other means while an instance runs: the next instance reads the folder again,
    // and the running one shares what it read.
    writePreset ("Keys/Organ.pvf", presetXml (30));
    // Deleted after the first instance read the folder, so only a new read would drop it.
    ASSERT_TRUE (getPresetFolder().getChildFile ("Bass.pvf").deleteFile());
    KolvarControlAudioProcessor second;

    EXPECT_EQ (second.getPresetHandler().getPresetNames().joinIntoString ("|"), "-Init-|Keys/Organ");
    // The first instance shows the second one's read, because both use one shared list.
    EXPECT_EQ (first.getPresetHandler().getPresetNames().joinIntoString ("|"), "-Init-|Keys/Organ");

    ASSERT_TRUE (first.getPresetHandler().savePreset (getPresetFolder().getChildFile ("Mine.pvf")));
    // A save by one instance shows in the other's list at once.
    EXPECT_EQ (second.getPresetHandler().getPresetNames().joinIntoString ("|"), "-Init-|Keys/Organ|Mine");

    // Rewritten in place, which leaves its folder as it was: a look-up reads it again.
    {
        juce::FileOutputStream out (getPresetFolder().getChildFile ("Keys/Organ.pvf"));
        // Truncating and rewriting the same file keeps the folder's entries as they were, so only
        // the file's contents tell the look-up that the preset changed.
        ASSERT_TRUE (out.setPosition (0) && out.truncate().wasOk());
        // Written as UTF-8 without a byte order mark, with line ends kept as they are.
        out.writeText (presetXml (140), false, false, nullptr);
    }

    // The look-up reads the rewritten file again and returns 140, not the 30 it read before.
    EXPECT_EQ (second.getPresetHandler().getPreset ("Keys/Organ").values.at ("21"), 140);
}
