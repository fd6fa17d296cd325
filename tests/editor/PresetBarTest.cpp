// The preset bar: the list from the preset folder, loading, saving and the name it shows.

#include "ComponentSearch.h"
#include "EditorHarness.h"
#include "RecordingLookAndFeel.h"
#include "plugin/KolvarParameterTable.h"
#include "presets/PresetFolder.h"
#include "support/FakeFileDialog.h"
#include "support/JucePrinters.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
/** Writes a preset file holding the default values, with the threshold at the given value. */
void writePreset (const juce::String& relativePath, int threshold)
{
    // The root element is named Parameters; FileWithoutParametersIsRefusedAndChangesNothing writes
    // a file with a Settings root instead, which the bar refuses as holding no parameters.
    juce::XmlElement root ("Parameters");

    // Writes one PARAM child for each parameter number from 0 to numParameters - 1, with its
    // number as a decimal string for the id.
    for (int id = 0; id < KolvarParameterTable::numParameters; ++id)
    {
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", juce::String (id));
        // Only parameter 21, the one threshold() reads, takes the given value; every other
        // parameter takes its table default, so two presets written here differ only in the
        // threshold.
        const auto value = id == 21 ? threshold : KolvarParameterTable::entries[(size_t) id].defaultValue;
        // Written with one decimal place, so a threshold of 40 is stored as "40.0"; saved presets
        // use the same form, as the 255.0 check further down shows.
        param->setAttribute ("value", juce::String ((double) value, 1));
    }

    // The path is relative to the preset folder and gets the .pvf extension here, so
    // "Factory/Drums/Kick Tight" becomes Factory/Drums/Kick Tight.pvf.
    const auto file = getPresetFolder().getChildFile (relativePath + ".pvf");
    // Creates the sub-folders that a nested path needs before the file is written into them.
    file.getParentDirectory().createDirectory();
    // ASSERT_TRUE inside a void helper returns from this helper only, so the calling test keeps
    // running after a failed write.
    ASSERT_TRUE (root.writeTo (file));
}

/** A preset folder holding Factory/Drums/Kick Tight (threshold 40) and Mine, and an editor on it. */
struct PresetBarTest : public ::testing::Test
{
    PresetBarTest()
    {
        // Every test starts from an empty preset folder, so presets saved by an earlier test never
        // show up in the list.
        getPresetFolder().deleteRecursively();
        writePreset ("Factory/Drums/Kick Tight", 40);
        writePreset ("Mine", 127);
        // The harness is built after the files exist, so its bar lists both of them from the
        // start.
        harness = std::make_unique<EditorHarness>();
        // From here on, every message box the editor opens is recorded in lookAndFeel.boxes.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }

    ~PresetBarTest() override
    {
        // Closes every box still open, such as an unanswered replace question, with result 0. This
        // happens before the editor that opened it is destroyed.
        while (auto* box = juce::ModalComponentManager::getInstance()->getModalComponent (0))
            box->exitModalState (0);

        // The editor goes while lookAndFeel is still the default, and the default is cleared
        // before the member lookAndFeel is destroyed.
        harness.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    PvnDropDownBox& box() { return harness->presetBox(); }
    // When nothing is selected the index is negative, which is why
    // ShowsTheLastPieceOfThePresetPath checks the index before calling this.
    juce::String selectedPath() { return box().getItemPath (box().getSelectedItemIndex()); }

    juce::StringArray allPaths()
    {
        juce::StringArray paths;

        for (int i = 0; i < box().getNumItems(); ++i)
            paths.add (box().getItemPath (i));

        return paths;
    }

    // The raw value is the real threshold, not a normalised one: it reads 40 after loading Kick
    // Tight and 127 after loading Mine.
    float threshold() { return *harness->processor.getParameterTree().getRawParameterValue ("21"); }

    RecordingLookAndFeel lookAndFeel;
    std::unique_ptr<EditorHarness> harness;
};
} // namespace

TEST_F (PresetBarTest, ListsTheStoreWithTheFirstSelected)
{
    // The built-in -Init- comes first. Presets at the top level (Mine) come before those in
    // sub-folders (Factory/Drums/Kick Tight), and sub-folder paths use forward slashes.
    EXPECT_EQ (allPaths(), (juce::StringArray { "-Init-", "Mine", "Factory/Drums/Kick Tight" }));
    EXPECT_EQ (selectedPath(), "-Init-");
}

TEST_F (PresetBarTest, PickingAPresetLoadsIt)
{
    // With sendNotificationSync the selection loads the preset before the call returns, so the
    // checks below need no message pumping.
    box().setSelectedItemIndex (allPaths().indexOf ("Factory/Drums/Kick Tight"), juce::sendNotificationSync);

    EXPECT_EQ (threshold(), 40.0f);
    // The processor names the preset by its path relative to the folder, without the extension.
    EXPECT_EQ (harness->processor.getCurrentPresetName(), "Factory/Drums/Kick Tight");
}

TEST_F (PresetBarTest, SavesIntoThePresetFolderAndSelectsTheNewPreset)
{
    // Calls the bar's handler directly, as the save dialog would, with a name typed without an
    // extension; the bar adds .pvf itself.
    harness->presetBar().presetFileChosen (getPresetFolder().getChildFile ("MyPreset"));

    EXPECT_TRUE (getPresetFolder().getChildFile ("MyPreset.pvf").existsAsFile());
    EXPECT_TRUE (allPaths().contains ("MyPreset"));
    EXPECT_EQ (selectedPath(), "MyPreset");

    // The list was cleared with a pending change: it loads the same preset again.
    EditorHarness::settle();
    // After the pending change runs, the same preset is still selected and the processor names it
    // as the current preset.
    EXPECT_EQ (selectedPath(), "MyPreset");
    EXPECT_EQ (harness->processor.getCurrentPresetName(), "MyPreset");
}

TEST_F (PresetBarTest, SavesIntoASubFolder)
{
    const auto live = getPresetFolder().getChildFile ("Live");
    // The sub-folder is created first, so the save has a folder to write into.
    ASSERT_TRUE (live.createDirectory());

    harness->presetBar().presetFileChosen (live.getChildFile ("MyPreset.pvf"));

    EXPECT_TRUE (live.getChildFile ("MyPreset.pvf").existsAsFile());
    // A preset saved in a sub-folder is listed with the folder and name joined by a forward slash.
    EXPECT_EQ (selectedPath(), "Live/MyPreset");
}

TEST_F (PresetBarTest, FailedSaveSaysSoAndLeavesTheListAlone)
{
    // Index 1 is Mine. It is selected without notification, so nothing loads; the check at the end
    // shows that the failed save keeps this selection.
    box().setSelectedItemIndex (1, juce::dontSendNotification);
    // A plain file stands where the save needs a folder, so writing MyPreset.pvf beneath it must
    // fail.
    const auto blocker = getPresetFolder().getChildFile ("not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    harness->presetBar().presetFileChosen (blocker.getChildFile ("MyPreset.pvf"));

    EXPECT_EQ (lookAndFeel.boxes, juce::StringArray { "Error: An error occurred during the save operation. [OK]" });
    // Still only the three presets the fixture made; no entry was added for the failed save.
    EXPECT_EQ (allPaths().size(), 3);
    EXPECT_EQ (selectedPath(), "Mine");
}

TEST_F (PresetBarTest, FileWithoutParametersIsRefusedAndChangesNothing)
{
    // The root is Settings rather than Parameters, but a PARAM for parameter 21 is still present,
    // so the file has a parameter entry that is not under the expected root.
    juce::XmlElement foreign ("Settings");
    foreign.createNewChildElement ("PARAM")->setAttribute ("id", "21");
    ASSERT_TRUE (foreign.writeTo (getPresetFolder().getChildFile ("Foreign.pvf")));
    // The harness is rebuilt so that its list includes Foreign.pvf, which was written after the
    // fixture built the first one.
    harness = std::make_unique<EditorHarness>();
    box().setSelectedItemIndex (allPaths().indexOf ("Mine"), juce::sendNotificationSync);
    // A copy of the whole parameter state after Mine is loaded, to compare with the state after
    // the refused load.
    const auto before = harness->processor.getParameterTree().copyState();

    box().setSelectedItemIndex (allPaths().indexOf ("Foreign"), juce::sendNotificationSync);

    EXPECT_EQ (lookAndFeel.boxes,
               juce::StringArray { "Preset Not Loaded: The preset \"Foreign\" was not loaded: its file "
                                   "holds no Kolvar Control parameters. Nothing was changed. [OK]" });
    // The box goes back to showing Mine, the preset that was loaded before the refused one was
    // picked.
    EXPECT_EQ (box().getText(), "Mine");
    EXPECT_TRUE (harness->processor.getParameterTree().copyState().isEquivalentTo (before));
    EXPECT_EQ (harness->processor.getCurrentPresetName(), "Mine");
}

TEST_F (PresetBarTest, ReplacingAPresetByItsBareNameAsksFirst)
{
    const auto existing = getPresetFolder().getChildFile ("Mine.pvf");
    const auto before = existing.loadFileAsString();
    // A normalised 1.0 puts the threshold at the top of its range; the saved file then records it
    // as 255.0.
    harness->processor.getParameterTree().getParameter ("21")->setValueNotifyingHost (1.0f);

    // Answer 0 declines and answer 1 replaces. The recorded boxes are never cleared, so after the
    // pass for answer n there are n + 1 of them.
    for (const auto answer : { 0, 1 })
    {
        harness->presetBar().presetFileChosen (getPresetFolder().getChildFile ("Mine"));

        ASSERT_EQ (lookAndFeel.boxes.size(), answer + 1);
        EXPECT_EQ (lookAndFeel.boxes[answer],
                   "Replace Preset: A preset named \"Mine\" already exists. Replace it? [Replace]");
        // The file is unchanged while the question is open; in the second pass this also shows
        // that the first answer of 0 wrote nothing.
        EXPECT_EQ (existing.loadFileAsString(), before);

        auto* box = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        ASSERT_NE (box, nullptr);
        // The box closes with the answer as its result, and settle() lets the bar's callback act
        // on it.
        box->exitModalState (answer);
        EditorHarness::settle();
    }

    EXPECT_NE (existing.loadFileAsString(), before);
    // Only the replace answer wrote the file, and the threshold at the top of its range is stored
    // as 255.0.
    EXPECT_TRUE (existing.loadFileAsString().contains ("<PARAM id=\"21\" value=\"255.0\"/>"));
}

TEST_F (PresetBarTest, TheBuiltInPresetsNameIsRefusedWithAClearMessage)
{
    harness->processor.getParameterTree().getParameter ("21")->setValueNotifyingHost (1.0f);

    // The exact name and a lower-case name with its extension are both refused, so the check
    // ignores case and a typed .pvf.
    for (const auto* typed : { "-Init-", "-init-.pvf" })
    {
        harness->presetBar().presetFileChosen (getPresetFolder().getChildFile (typed));
        // withFileExtension turns each typed name into a .pvf file name; neither of those files
        // may exist.
        EXPECT_FALSE (getPresetFolder().getChildFile (typed).withFileExtension (".pvf").exists()) << typed;
    }

    const juce::String refusal (
        "Error: \"-Init-\" is the name of the built-in preset. Please choose another name. [OK]");
    EXPECT_EQ (lookAndFeel.boxes, (juce::StringArray { refusal, refusal }));
    EXPECT_EQ (allPaths(), (juce::StringArray { "-Init-", "Mine", "Factory/Drums/Kick Tight" }));
    // The live threshold is at its top, yet the built-in preset still holds 127, so nothing was
    // written into it.
    EXPECT_EQ (harness->processor.getPresetHandler().getPreset ("-Init-").values.at ("21"), 127);
}

TEST_F (PresetBarTest, CancelledSaveDialogDoesNothing)
{
    // A cancelled dialog hands over a default File: the bar opens no box and adds no entry.
    harness->presetBar().presetFileChosen ({});

    EXPECT_TRUE (lookAndFeel.boxes.isEmpty());
    EXPECT_EQ (allPaths().size(), 3);
}

TEST_F (PresetBarTest, SaveButtonAsksForAFileInThePresetFolderAndSavesThere)
{
    // The user at the system's dialog, who names the preset "From Dialog" and saves. Every test of
    // this program that opens a dialog has one: the library looks for the dialog once per process.
    FakeFileDialog dialog;
    // Sets the file that the fake dialog returns when the save button opens it.
    dialog.answerWith (getPresetFolder().getChildFile ("From Dialog.pvf"));
    ComponentSearch::findByName<juce::Button> (harness->presetBar(), "PresetSaveButton")->triggerClick();

    // The dialog answers asynchronously, so messages are pumped until the new preset is selected.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return selectedPath() == "From Dialog"; }));
    EXPECT_EQ (dialog.getTitle(), "Save Preset");
    // The dialog is offered the preset folder as its starting place.
    EXPECT_EQ (dialog.getOfferedFolder(), getPresetFolder());
    EXPECT_TRUE (getPresetFolder().getChildFile ("From Dialog.pvf").existsAsFile());
}

TEST_F (PresetBarTest, TheMenuOpensOnTheListEveryInstanceSharesAndKeepsWhatTheBarShows)
{
    // Mine becomes both the selected item and the processor's current preset.
    box().setSelectedItemIndex (allPaths().indexOf ("Mine"), juce::sendNotificationSync);
    // A second editor and processor in the same process, using the same preset folder.
    EditorHarness other;
    other.processor.getParameterTree().getParameter ("21")->setValueNotifyingHost (0.2f);
    // The real value that 0.2 maps to is read back, so the later load can be compared without
    // knowing the mapping.
    const float otherThreshold = *other.processor.getParameterTree().getRawParameterValue ("21");

    // Saved by another instance while this editor is open: sorted in before the item selected.
    other.presetBar().presetFileChosen (getPresetFolder().getChildFile ("Aaa.pvf"));
    // Opening the popup reads the folder again and picks up Aaa. Mine stays selected even though
    // its index moves from 1 to 2.
    box().showPopup();
    ASSERT_TRUE (box().isPopupActive());
    EXPECT_EQ (allPaths(), (juce::StringArray { "-Init-", "Aaa", "Mine", "Factory/Drums/Kick Tight" }));
    EXPECT_EQ (selectedPath(), "Mine");
    box().hidePopup();

    // Changed since it was loaded: the bar shows the mark and selects nothing, and keeps it so.
    harness->editor->setPresetName ("Mine*");
    ASSERT_TRUE (getPresetFolder().getChildFile ("Live").createDirectory());
    other.presetBar().presetFileChosen (getPresetFolder().getChildFile ("Live/From Other.pvf"));
    box().showPopup();
    EXPECT_TRUE (allPaths().contains ("Live/From Other"));
    EXPECT_EQ (box().getText(), "Mine*");
    // A negative index means no item is selected while the text carries the mark.
    EXPECT_LT (box().getSelectedItemIndex(), 0);
    box().hidePopup();

    // Opening the menu loaded nothing, now or later.
    EditorHarness::settle();
    EXPECT_EQ (box().getText(), "Mine*");
    // Nothing was loaded: the processor still names Mine, and the threshold is still Mine's 127.
    EXPECT_EQ (harness->processor.getCurrentPresetName(), "Mine");
    EXPECT_EQ (threshold(), 127.0f);

    box().setSelectedItemIndex (allPaths().indexOf ("Live/From Other"), juce::sendNotificationSync);
    // Loading the other instance's preset brings its threshold into this processor.
    EXPECT_EQ (threshold(), otherThreshold);
    EXPECT_EQ (harness->processor.getCurrentPresetName(), "Live/From Other");
}

TEST_F (PresetBarTest, ShowsTheLastPieceOfThePresetPath)
{
    // Path, text shown, selected item ("" for none).
    const std::vector<std::tuple<const char*, const char*, const char*>> cases {
        { "Factory\\Drums\\Kick Tight*", "Kick Tight*", "" },
        { "Factory\\Drums\\Kick Tight", "Kick Tight", "Factory/Drums/Kick Tight" },
        { "", "Kick Tight", "Factory/Drums/Kick Tight" },
        { " / \\ ", "Kick Tight", "Factory/Drums/Kick Tight" },
        { "Mine*", "Mine*", "" },
    };

    // Backslashes split the path just as slashes do, and only the last piece is shown. A trailing
    // * means no item is selected. An empty or separator-only path keeps the previous text and
    // selection.
    for (const auto& [path, text, selected] : cases)
    {
        harness->editor->setPresetName (path);
        EXPECT_EQ (box().getText(), juce::String (text)) << path;
        // With no selection, selectedPath() would ask for a negative index, so an empty string
        // stands for "none" instead.
        EXPECT_EQ (box().getSelectedItemIndex() < 0 ? juce::String() : selectedPath(), juce::String (selected)) << path;
    }
}

TEST (PresetBar, EditorOpensShowingTheCurrentPresetAndItsMark)
{
    // Opening holds what the harness passes to the editor when it is built.
    EditorHarness::Opening opening;
    opening.presetName = "Presets\\Vocal Smash";
    opening.presetModified = true;
    EditorHarness harness (opening);
    // Only the last piece of the backslash path is shown, with * because presetModified is set.
    EXPECT_EQ (harness.presetBox().getText(), "Vocal Smash*");

    opening.presetName.clear();
    EditorHarness unnamed (opening);
    // An empty preset name makes the bar show the built-in -Init-.
    EXPECT_EQ (unnamed.presetBox().getText(), "-Init-");
}
