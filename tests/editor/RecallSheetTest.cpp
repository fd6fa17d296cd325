// The recall sheet: made from the editor's top strip with or without a hub, the panel drawn as the
// editor draws it, every control listed with the text of its tip, and nothing else changed.

#include "editor/RecallSheet.h"
#include "ComponentSearch.h"
#include "EditorHarness.h"
#include "RecordingLookAndFeel.h"
#include "app/KolvarControlPlugin.h"
#include "editor/RecallSheetCommand.h"
#include "kolvar-hub/HubSimulator.h"
#include "support/FakeFileDialog.h"
#include "support/JucePrinters.h"
#include "support/MessagePump.h"
#include "support/Polling.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <regex>

using namespace std::chrono_literals;

namespace
{
/** Real values by parameter number. */
using Values = std::map<int, float>;

// Takes real values, e.g. 60 for the threshold; convertTo0to1 maps each into the normalised range
// that setValueNotifyingHost expects.
void setValues (KolvarControlAudioProcessor& processor, const Values& values)
{
    for (const auto& [id, value] : values)
    {
        auto* parameter = processor.getParameterTree().getParameter (juce::String (id));
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

int positionOf (KolvarControlAudioProcessor& processor, int id)
{
    // The raw value is the real one, cast to int to compare with the bracketed position on a sheet
    // line, such as 60 after setValues sets it.
    return (int) processor.getParameterTree().getRawParameterValue (juce::String (id))->load();
}

/** The editor's own drawing at 100 % of an instance that holds its unit, so without the overlay. */
juce::Image drawEditor (KolvarControlAudioProcessor& processor)
{
    // Receives whatever the editor tells the processor, so drawing this second editor does not
    // reach the processor.
    RecordingChangeListener listener;
    // With the status unitHeld and that unit in the list, this editor shows no overlay. Its width
    // and height, 1324 by 194, are the ones the sheet size check assumes.
    KolvarControlAudioProcessorEditor editor (
        processor, processor.getPresetHandler(), listener, processor.getParameterTree(),
        HardwareView { { { "Kolvar-001", 1 } }, "Kolvar-001", HardwareView::Status::unitHeld },
        processor.getHubAddressValue(), 1324, 194, "-Init-", false);
    // Unclipped drawing at scale 1.0 gives one image pixel per editor pixel, so the image can be
    // compared with the sheet pixel by pixel.
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

/** Pixels of the panel (the editor below its top strip) that differ between sheet and editor. */
int countDifferences (const juce::Image& sheet, const juce::Image& editor)
{
    // Rows above topStrip belong to the editor's top strip, which the sheet replaces with its own
    // header, so those rows are skipped.
    const auto topStrip = RecallSheet::getTopStripHeight (editor.getHeight());
    int differences = 0;

    // Editor row y is compared with sheet row y - topStrip + headerHeight. If the strip were 40
    // rows and the header 60, editor row 40 would meet sheet row 60. Full ARGB values are
    // compared, so alpha counts too.
    for (int y = topStrip; y < editor.getHeight(); ++y)
        for (int x = 0; x < editor.getWidth(); ++x)
            if (sheet.getPixelAt (x, y - topStrip + RecallSheet::headerHeight).getARGB() !=
                editor.getPixelAt (x, y).getARGB())
                ++differences;

    return differences;
}

juce::DrawableButton& recallSheetButton (juce::Component& editor)
{
    // Found by component name. The throw turns a missing button into a test error instead of a
    // null dereference in the caller.
    auto* button = ComponentSearch::findByName<juce::DrawableButton> (editor, "RecallSheetButton");

    if (button == nullptr)
        throw std::runtime_error ("the editor has no recall sheet button");

    return *button;
}

// One parsed control line: the section title above it, the control's name, the value text and the
// bracketed position.
struct ListedControl
{
    juce::String section, name, value;
    int position;
};

/** The control lines of a sheet's text, each with the section title above it. */
std::vector<ListedControl> listedControls (const juce::String& text)
{
    // Matches two spaces of indent, a name, at least two spaces, a value, spaces, then a signed
    // integer in brackets at the end. "  THRESHOLD     -18.40 dB   [60]" gives THRESHOLD, -18.40
    // dB and 60; the lazy groups keep trailing spaces out of the name and value.
    static const std::regex controlLine (R"(^  (\S.*?) {2,}(\S.*?) +\[(-?\d+)\]$)");
    std::vector<ListedControl> controls;
    // Empty until the first title line, so any control line before a title gets an empty section.
    juce::String section;

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        std::smatch match;
        const auto lineText = line.toStdString();

        // A line that is not a control line becomes the section title only if it is non-empty,
        // unindented and entirely upper case, so header lines such as "Unit: ..." never do.
        if (std::regex_match (lineText, match, controlLine))
            controls.push_back ({ section, match[1].str(), match[2].str(), std::stoi (match[3].str()) });
        else if (line.isNotEmpty() && !line.startsWith (" ") && line == line.toUpperCase())
            section = line;
    }

    return controls;
}

/** A fake save dialog, message boxes recorded, and the editor of an instance without a hub, which
    shows its waiting overlay. */
struct RecallSheetCommandTest : public ::testing::Test
{
    RecallSheetCommandTest()
    {
        // Set before the editor is built, so every box it opens is recorded.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        EditorHarness::Opening withoutHub;
        // waitingForHub makes the editor show its waiting overlay, and SetUp waits until the
        // overlay appears.
        withoutHub.hardware.status = HardwareView::Status::waitingForHub;
        harness = std::make_unique<EditorHarness> (withoutHub);
    }

    ~RecallSheetCommandTest() override
    {
        // Boxes are closed and the editor dropped before the default look and feel is cleared,
        // which happens before the members are destroyed.
        closeMessageBoxes();
        harness.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void SetUp() override
    {
        // The button saves through the platform file dialog, so without it the fake dialog is
        // never reached and the test stops here.
        ASSERT_TRUE (juce::FileChooser::isPlatformDialogAvailable()) << "the fake dialog is not on the PATH";
        // The overlay appears asynchronously; waiting here means every test body starts with the
        // overlay on screen.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return harness->overlay().isVisible(); }));
    }

    void closeMessageBoxes()
    {
        while (auto* box = juce::ModalComponentManager::getInstance()->getModalComponent (0))
            box->exitModalState (0);

        // Forgets earlier box texts, so later checks see only boxes opened after this call.
        lookAndFeel.boxes.clear();
    }

    /** Clicks the button and waits until the sheet's text file has been written. */
    juce::File makeSheet (juce::Component& editor)
    {
        recallSheetButton (editor).triggerClick();
        juce::File picture;
        // The dialog's answer is known only once the dialog has run, so it is read again on each
        // poll. The wait ends when the text file beside that picture exists.
        pumpMessagesUntil (
            [&]
            {
                picture = dialog.getLastAnswer();
                return picture != juce::File() && RecallSheet::getTextFileFor (picture).existsAsFile();
            });
        return picture;
    }

    FakeFileDialog dialog;
    RecordingLookAndFeel lookAndFeel;
    std::unique_ptr<EditorHarness> harness;
};
} // namespace

TEST_F (RecallSheetCommandTest, ButtonStaysReachableAboveTheOverlay)
{
    auto& button = recallSheetButton (*harness->editor);
    // getComponentAt finds nothing inside an invisible component, so the editor is made visible
    // first.
    harness->editor->setVisible (true);
    // The hit test at the button's centre must find the button itself, not the overlay that covers
    // the panel.
    EXPECT_EQ (harness->editor->getComponentAt (button.getBounds().getCentre()), &button);
}

TEST_F (RecallSheetCommandTest, PanelMatchesTheEditorsDrawingWhileTheOverlayShows)
{
    // Knob and box values for the first pass. Parameters 0 to 9 are the panel's toggles in the
    // table further down, and the loop below switches each of them on.
    Values everySwitchOn { { 10, 1 }, { 11, 2 }, { 12, 4 }, { 13, 1 }, { 14, 9 }, { 15, 1 },
                           { 16, 4 }, { 17, 1 }, { 18, 5 }, { 19, 2 }, { 20, 6 }, { 21, 201 } };
    const Values rangeEnds { { 10, 2 }, { 11, 5 }, { 12, 0 },  { 13, 0 }, { 14, 12 }, { 15, 0 },
                             { 16, 5 }, { 17, 0 }, { 18, 12 }, { 19, 3 }, { 20, 7 },  { 21, 0 } };

    for (int id = 0; id < 10; ++id)
        everySwitchOn[id] = 1.0f;

    // Each pass makes a sheet from the harness's editor, which shows the overlay, and compares it
    // with a fresh drawing that has none.
    for (const auto& values : { everySwitchOn, rangeEnds })
    {
        // Failure messages name the pass by its threshold value, 201 or 0.
        SCOPED_TRACE (values.at (21));
        setValues (harness->processor, values);

        const auto file = makeSheet (*harness->editor);
        const auto sheet = juce::ImageFileFormat::loadFrom (file);
        const auto editor = drawEditor (harness->processor);

        ASSERT_EQ (sheet.getBounds(),
                   juce::Rectangle<int> (1324, RecallSheet::headerHeight + 194 - RecallSheet::getTopStripHeight (194)));
        EXPECT_EQ (countDifferences (sheet, editor), 0);
        // Both files are removed so that each pass starts with neither of them on disk.
        file.deleteFile();
        RecallSheet::getTextFileFor (file).deleteFile();
    }
}

TEST_F (RecallSheetCommandTest, FailedWriteSaysSoAndLeavesNothingUnderTheName)
{
    const auto folder = TemporaryHome::current().getChildFile ("Sheets");
    folder.createDirectory();
    // A plain file where the first target's folder should be.
    const auto plainFile = folder.getChildFile ("plain file");
    plainFile.replaceWithText ("not a folder");
    // A non-empty folder named Taken.png already holds the second target's name.
    folder.getChildFile ("Taken.png").getChildFile ("kept").create(); // a folder holding something

    // The write fails in two ways: the parent is a file, or the name is taken by a folder.
    for (const auto& target : { plainFile.getChildFile ("Sheet.png"), folder.getChildFile ("Taken.png") })
    {
        SCOPED_TRACE (target.getFullPathName());
        // Clears the recorded boxes, so the wait below can only end on this pass's box.
        closeMessageBoxes();
        dialog.answerWith (target);
        recallSheetButton (*harness->editor).triggerClick();

        // The dialog and the write run on later messages, so messages are pumped until a box has
        // been recorded.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return !lookAndFeel.boxes.isEmpty(); }));
        EXPECT_TRUE (lookAndFeel.boxes[0].startsWith (RecallSheetCommand::failureTitle)) << lookAndFeel.boxes[0];

        // Neither file took a name, and no temporary file was left.
        juce::StringArray left;

        // Lists files and folders recursively, everything left under the folder.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            left.add (entry.getFile().getRelativePathFrom (folder));

        // Sorting makes the comparison independent of the order in which the directory is listed.
        left.sort (true);
        // Only the entries the test made itself remain: no picture, no text file and no temporary
        // file.
        EXPECT_EQ (left, juce::StringArray ({ "plain file", "Taken.png", "Taken.png/kept" }));
    }
}

TEST (RecallSheet, ListsEveryControlOnceInPanelOrderWithTheTextsOfItsTip)
{
    EditorHarness harness;
    setValues (harness.processor, { { 21, 60 }, { 18, 8 }, { 19, 3 }, { 10, 2 }, { 5, 1 }, { 16, 0 }, { 20, 7 } });

    // The sheet takes the unit name, the preset name with its modified mark, and the time it was
    // made.
    const RecallSheet sheet (harness.processor, { "Kolvar-002", "Live/Room Glue*", juce::Time (2025, 4, 2, 14, 30) });
    const auto lines = juce::StringArray::fromLines (sheet.getText());
    EXPECT_EQ (lines[1], "Unit:   Kolvar-002");
    EXPECT_EQ (lines[2], "Preset: Live/Room Glue*");
    // juce::Time counts months from zero, so month 4 in the constructor prints as 05.
    EXPECT_EQ (lines[3], "Made:   2025-05-02 14:30");

    enum Kind
    {
        knob,
        toggle,
        box
    };

    // The panel in the order the sheet must list it. The id is the parameter number, and the kind
    // decides how the shown value is read from the harness.
    const struct
    {
        const char* section;
        const char* name;
        int id;
        Kind kind;
    } panelOrder[] {
        { "HIGH PASS", "BYPASS", 1, toggle },      { "HIGH PASS", "FREQUENCY", 11, knob },
        { "HIGH PASS", "18 dB", 2, toggle },       { "BAND PASS", "LOW FREQ", 12, knob },
        { "BAND PASS", "HIGH FREQ", 13, knob },    { "BAND PASS", "GAIN", 14, knob },
        { "SIDECHAIN", "CROSSOVER", 15, knob },    { "SIDECHAIN", "LISTEN", 3, toggle },
        { "COMPRESSOR", "THRESHOLD", 21, knob },   { "COMPRESSOR", "EXPANDER", 5, toggle },
        { "COMPRESSOR", "BYPASS", 4, toggle },     { "COMPRESSOR", "HARD BYPASS", 0, toggle },
        { "COMPRESSOR", "SOFT KNEE", 6, toggle },  { "COMPRESSOR", "ATTENUATE", 7, toggle },
        { "COMPRESSOR", "MAKEUP", 18, knob },      { "COMPRESSOR", "RATIO", 19, knob },
        { "COMPRESSOR", "ATTACK", 16, knob },      { "COMPRESSOR", "RELEASE", 17, knob },
        { "SATURATION", "2ND HARMONIC", 10, box }, { "SATURATION", "LEVEL", 20, knob },
        { "SATURATION", "BYPASS", 8, toggle },     { "SATURATION", "PRE", 9, toggle },
    };

    const auto listed = listedControls (sheet.getText());
    // Exactly one line per control, so a control listed twice or left out changes the count.
    ASSERT_EQ (listed.size(), std::size (panelOrder)) << sheet.getText();

    for (size_t i = 0; i < listed.size(); ++i)
    {
        const auto& expected = panelOrder[i];
        SCOPED_TRACE (expected.name);
        // Knobs show their trimmed tooltip, toggles show On or Off from the button's state, and
        // the saturation box shows its own text.
        const auto shown = expected.kind == knob ? harness.knob (expected.id).getTooltip().trim()
                           : expected.kind == toggle
                               ? juce::String (harness.button (expected.id).getToggleState() ? "On" : "Off")
                               : harness.saturationSecondBox().getText();

        EXPECT_EQ (listed[i].section, expected.section);
        EXPECT_EQ (listed[i].name, expected.name);
        EXPECT_EQ (listed[i].value, shown);
        // The bracketed number must equal the parameter's raw value.
        EXPECT_EQ (listed[i].position, positionOf (harness.processor, expected.id));
    }

    // Entry 8 is THRESHOLD, set to 60 above, whose tooltip reads -18.40 dB.
    EXPECT_EQ (listed[8].value, "-18.40 dB");
}

TEST_F (RecallSheetCommandTest, WithItsUnitHeldTheInstanceSendsNothingAndKeepsItsPresetMark)
{
    // Made before the hub and gone after it: its thread records into them until it stops.
    std::mutex messagesLock;
    std::vector<std::string> messages;
    // The simulated hub listens on a free port, which the processor is then given.
    auto options = HubSimulator::onFreePort (1);
    HubSimulator hub (options);
    // The observer runs on the hub's thread, so the vector is locked. PING messages are skipped,
    // and each other message is recorded as "TAG control=id".
    hub.setMessageObserver (
        [&] (int, const HubFrameReader::Message& message)
        {
            const std::scoped_lock lock (messagesLock);

            if (message.tag != "PING")
                messages.push_back (message.tag + " " + std::to_string (message.control) + "=" +
                                    std::to_string (message.id));
        });
    hub.start();

    // True once first has been heard and then is heard at or after it.
    const auto heardAfter = [&] (const std::string& first, const std::string& then)
    {
        const std::scoped_lock lock (messagesLock);
        const auto found = std::find (messages.begin(), messages.end(), first);
        return found != messages.end() && std::find (found, messages.end(), then) != messages.end();
    };

    KolvarControlPlugin processor (hub.getPort());
    juce::MemoryBlock state;
    processor.getStateInformation (state); // starts the link, as a host does
    // Waits until the instance has registered with the hub, so the unit can be granted to it.
    ASSERT_TRUE (hub.waitForRegisteredClients (1, 5s));
    processor.getPresetHandler().loadPreset ("-Init-");
    pumpPendingMessages(); // the load is over once its notifications have run

    // Granted the unit, the instance sends all its controls; after them it sends only changes.
    processor.hardwareSelected ("Kolvar-001");
    // The grant shows up as HATG 0=0. It is followed by the full resend, which reaches the
    // threshold at 127, its value in -Init-.
    ASSERT_TRUE (pollUntil ([&] { return heardAfter ("HATG 0=0", "CTRL 21=127"); }, 5s));
    setValues (processor, { { 21, 60 } });
    ASSERT_TRUE (hub.waitForControl ("Kolvar-001", 21, 60, 5s));
    // Moving the threshold from -Init-'s 127 to 60 marks the preset as modified, and the sheet
    // must show and keep that mark.
    ASSERT_TRUE (processor.isPresetModified());

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    {
        const std::scoped_lock lock (messagesLock);
        // Forgets everything heard so far, so the later check sees only what making the sheet and
        // the next change caused.
        messages.clear();
    }

    const auto file = makeSheet (*editor);
    // The offered name is "-Init-" without its dashes, the unit name, and a date of four, two and
    // two digits with a .png extension.
    EXPECT_TRUE (std::regex_match (dialog.getOfferedName().toStdString(),
                                   std::regex (R"(Init - Kolvar-001 - \d{4}-\d\d-\d\d\.png)")))
        << dialog.getOfferedName();
    // The third line of the text file names the preset with its modified mark.
    EXPECT_EQ (juce::StringArray::fromLines (RecallSheet::getTextFileFor (file).loadFileAsString())[2],
               "Preset: -Init-*");

    // A change made after the sheet is the first thing the hub hears of.
    setValues (processor, { { 18, 8 } });
    ASSERT_TRUE (hub.waitForControl ("Kolvar-001", 18, 8, 5s));
    {
        const std::scoped_lock lock (messagesLock);
        // The only message is this change, so making the sheet sent nothing to the hub, not even a
        // resend of the controls.
        EXPECT_EQ (messages, std::vector<std::string> { "CTRL 18=8" });
    }

    EXPECT_TRUE (processor.isPresetModified());
    EXPECT_EQ (processor.getCurrentPresetName(), "-Init-");
    EXPECT_EQ (positionOf (processor, 21), 60);
    // The editor is destroyed before the processor it refers to.
    editor.reset();
}
