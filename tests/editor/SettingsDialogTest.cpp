// The settings dialog: what it reads when shown, the address check, and what Save writes and reports.

#include "ComponentSearch.h"
#include "EditorHarness.h"
#include "settings/AppSettings.h"
#include "settings/EditorSize.h"
#include "support/MessagePump.h"
#include "support/ScopedAppSettings.h"

#include <gtest/gtest.h>

namespace
{
using Changes = PvnSettingsDialog::Changes;

/** The stored settings, written to the file as another instance would. */
void store (const juce::String& location, const juce::String& address, const juce::String& resolution)
{
    // Writes the values and then saves the file, so the dialog finds them on disk as well as in
    // memory; saveIfNeeded returns false only when a needed write fails, which fails the test at
    // once.
    auto* settings = getAppSettings().getUserSettings();
    settings->setValue (AppSettingsKeys::hubLocation, location);
    settings->setValue (AppSettingsKeys::masterIpAddress, address);
    settings->setValue (AppSettingsKeys::windowResolution, resolution);
    ASSERT_TRUE (settings->saveIfNeeded());
}

// Reads the in-memory value for a key given by its literal name, so the tests check the names the
// dialog writes; an absent key reads as an empty string.
juce::String stored (const char* key) { return getAppSettings().getUserSettings()->getValue (key); }

/** A dialog as the editor holds it, with what its buttons report recorded. */
struct SettingsDialogTest : public ::testing::Test
{
    SettingsDialogTest()
    {
        // 1324 by 194 is the size the later tests treat as 100%: 150% gives 1986 by 291.
        dialog.setBounds (0, 0, 1324, 194);
        // Records every report, saved or not, with the keys that changed. The tests count reports
        // to see that Save or Close fired exactly once, and that a Save that failed to write fired
        // none.
        dialog.onClose = [this] (bool saved, const Changes& changes)
        {
            reports.emplace_back (saved, changes);
        };
    }

    // Save changes the shared editor size record, so each test puts back the size it found.
    ~SettingsDialogTest() override { getEditorSize() = savedSize; }

    // Hiding first makes the show take effect even when the dialog is already visible, which the
    // tests rely on to make it read the stored settings again. Pumping lets any work it posted run
    // before the checks.
    void show()
    {
        dialog.setVisible (false);
        dialog.setVisible (true);
        ASSERT_TRUE (pumpPendingMessages());
    }

    // Passing true sends the change notification, so the dialog checks the address as it would for
    // a keystroke.
    void type (const juce::String& text)
    {
        field().setText (text, true);
        ASSERT_TRUE (pumpPendingMessages());
    }

    // Location ids are 1 for "Local" and 2 for "Remote"; size ids are the percentages themselves,
    // and 0 means no size is chosen. Sending the change synchronously lets the dialog react before
    // the next line runs.
    void chooseLocation (int id) { box (0).setSelectedId (id, juce::sendNotificationSync); }
    void chooseSize (int percent) { box (1).setSelectedId (percent, juce::sendNotificationSync); }

    // triggerClick handles the click from a posted message, so nothing has happened until the
    // messages are pumped.
    void click (const char* button)
    {
        ComponentSearch::findByName<juce::TextButton> (dialog, button)->triggerClick();
        ASSERT_TRUE (pumpPendingMessages());
    }

    /** The hub location box (0) or the UI size box (1). */
    PvnDropDownBox& box (size_t index) { return *ComponentSearch::nth<PvnDropDownBox> (dialog, index); }
    // The dialog has one text editor, the address field.
    juce::TextEditor& field() { return *ComponentSearch::find<juce::TextEditor> (dialog); }
    juce::TextButton& saveButton() { return *ComponentSearch::findByName<juce::TextButton> (dialog, "Save"); }
    juce::Label& label (const char* text) { return *ComponentSearch::findByText<juce::Label> (dialog, text); }

    // The prompt and the error share a place: for each typed address exactly one of the two is
    // visible.
    bool showsAddressPrompt() { return label ("Enter remote IP address").isVisible(); }
    bool showsAddressError() { return label ("Please specify a correct IP address").isVisible(); }

    // Declared first, so it is destroyed last, after the dialog and the size restore.
    const ScopedAppSettings settingsBefore; // the tests after these find the settings as they were
    // Captured when the fixture is built, before any test changes the size.
    const EditorSize savedSize = getEditorSize();
    PvnLookAndFeel lookAndFeel;
    PvnSettingsDialog dialog { &lookAndFeel };
    std::vector<std::pair<bool, Changes>> reports;
};
} // namespace

TEST_F (SettingsDialogTest, ShowsTheStoredRemoteHubAndSize)
{
    store ("Remote", "10.0.0.7", "200%");
    show();

    // The field is shown only for "Remote", with the stored address as it is.
    EXPECT_EQ (box (0).getText(), "Remote");
    EXPECT_EQ (box (1).getText(), "200%");
    EXPECT_TRUE (field().isVisible());
    EXPECT_EQ (field().getText(), "10.0.0.7");
    EXPECT_TRUE (showsAddressPrompt());
    EXPECT_FALSE (showsAddressError());
    EXPECT_TRUE (saveButton().isEnabled());
}

TEST_F (SettingsDialogTest, AcceptsOnlyDottedAddressesOfFourNumbersUpTo255WithAPortOrNone)
{
    store ("Remote", "10.0.0.7", "100%");
    show();

    const std::vector<std::pair<const char*, bool>> addresses {
        { "0.0.0.0", true },         { "192.168.1.20", true }, { "255.255.255.255", true }, { "10.0.0.7", true },
        { "127.0.0.1:34517", true }, { "10.0.0.5:1", true },   { "10.0.0.5:65535", true },  { "10.0.0.5:0", false },
        { "10.0.0.5:65536", false }, { "10.0.0.5:", false },   { "10.0.0.5:+80", false },   { ":4000", false },
        { "256.1.1.1:4000", false }, { "256.1.1.1", false },   { "1.2.3", false },          { "1.2.3.4.5", false },
        { "01.2.3.4", false },       { "1.2.3.4.", false },    { "1234", false },           { "", false },
        { " 1.2.3.4", false },       { "a.b.c.d", false },     { "1.2.3.04", false },
    };

    // Every address is typed into the same dialog, one after another, so each result also shows
    // that nothing carries over from the one before. Leading zeros ("01", "04"), a port of 0 or
    // above 65535, an empty or signed port and a leading space are all refused.
    for (const auto& [address, valid] : addresses)
    {
        type (address);
        EXPECT_EQ (saveButton().isEnabled(), valid) << address;
        EXPECT_EQ (showsAddressPrompt(), valid) << address;
        EXPECT_EQ (showsAddressError(), !valid) << address;
    }
}

TEST_F (SettingsDialogTest, SwitchingToRemoteShowsThePromptUntilTheNextKeystroke)
{
    store ("Local", "127.0.0.1", "100%");
    show();
    EXPECT_FALSE (field().isVisible());

    // Chooses "Remote", which shows the field; the typed address then has 300 as a number above
    // 255, so the error shows.
    chooseLocation (2);
    type ("300.1.1.1");
    ASSERT_TRUE (showsAddressError());

    // "Local" hides the field along with its error.
    chooseLocation (1);
    EXPECT_FALSE (field().isVisible());
    EXPECT_FALSE (showsAddressError());

    chooseLocation (2);
    // Back on "Remote" the field still holds the bad address, yet the prompt shows, not the error,
    // until the next keystroke checks again.
    EXPECT_TRUE (showsAddressPrompt());
    EXPECT_FALSE (showsAddressError());
}

TEST_F (SettingsDialogTest, LocalOverridesATypedAddress)
{
    store ("Remote", "10.0.0.7", "100%");
    show();
    type ("10.0.0.9");
    // Choosing "Local" after typing makes the typed address count for nothing: Save stores the
    // local address and puts it back into the field.
    chooseLocation (1);
    click ("Save");

    ASSERT_EQ (reports.size(), 1u);
    EXPECT_TRUE (reports[0].first);
    // Changes is compared whole, key by key, so an extra or missing key fails the test.
    EXPECT_EQ (reports[0].second, (Changes { { "HubLocation", "Local" }, { "MasterIpAddress", "127.0.0.1" } }));
    EXPECT_EQ (field().getText(), "127.0.0.1");
    EXPECT_EQ (stored ("HubLocation"), "Local");
    EXPECT_EQ (stored ("MasterIpAddress"), "127.0.0.1");
}

TEST_F (SettingsDialogTest, ANewRemoteAddressReportsBothHubKeys)
{
    store ("Remote", "10.0.0.7", "100%");
    show();
    type ("192.168.1.20");
    click ("Save");

    ASSERT_EQ (reports.size(), 1u);
    // Both hub keys are reported even though only the address changed.
    EXPECT_EQ (reports[0].second, (Changes { { "HubLocation", "Remote" }, { "MasterIpAddress", "192.168.1.20" } }));
    EXPECT_EQ (stored ("MasterIpAddress"), "192.168.1.20");
}

TEST_F (SettingsDialogTest, CloseReportsNothingAndTheEditsAreGoneAtTheNextShow)
{
    store ("Local", "127.0.0.1", "100%");
    show();
    chooseLocation (2);
    type ("10.1.1.1");
    chooseSize (200);
    click ("Close");

    ASSERT_EQ (reports.size(), 1u);
    // Close reports saved as false and no keys, and writes nothing to the file.
    EXPECT_FALSE (reports[0].first);
    EXPECT_TRUE (reports[0].second.empty());
    EXPECT_EQ (stored ("HubLocation"), "Local");

    // Showing again reads the file, so the location, size and address typed before the Close are
    // gone.
    show();
    EXPECT_EQ (box (0).getText(), "Local");
    EXPECT_EQ (box (1).getText(), "100%");
    EXPECT_EQ (field().getText(), "127.0.0.1");
}

TEST_F (SettingsDialogTest, SaveWithNothingChangedReportsNoKeys)
{
    store ("Remote", "10.0.0.7", "100%");
    show();
    click ("Save");

    ASSERT_EQ (reports.size(), 1u);
    EXPECT_TRUE (reports[0].first);
    // Save still reports saved as true when nothing changed; the empty change list is what says
    // so.
    EXPECT_TRUE (reports[0].second.empty());
}

TEST_F (SettingsDialogTest, SavedSizeUpdatesTheSizeRecord)
{
    // Each round first stores 100%, so the chosen size is always a change. For 75% the height is
    // 194 × 0.75 = 145.5, which the size record holds as 145.
    for (const auto& [percent, width, height] : { std::tuple { 150, 1986, 291 }, { 75, 993, 145 } })
    {
        store ("Local", "127.0.0.1", "100%");
        show();
        chooseSize (percent);
        click ("Save");

        const auto text = juce::String (percent) + "%";
        EXPECT_EQ (reports.back().second, (Changes { { "WindowResolution", text } }));
        EXPECT_EQ (stored ("WindowResolution"), text);
        EXPECT_EQ (getEditorSize().width, width);
        EXPECT_EQ (getEditorSize().height, height);
    }
}

TEST_F (SettingsDialogTest, SaveWithNoSizeChosenKeepsTheSizeAndItsSetting)
{
    // "123%" is not one of the listed sizes, so the size box starts with nothing chosen (id 0).
    store ("Local", "127.0.0.1", "123%");
    getEditorSize() = { 1324, 194 };
    show();
    ASSERT_EQ (box (1).getSelectedId(), 0);

    // With no size chosen, Save leaves both the stored text and the editor size as they are.
    click ("Save");

    ASSERT_EQ (reports.size(), 1u);
    EXPECT_TRUE (reports[0].second.empty());
    EXPECT_EQ (stored ("WindowResolution"), "123%");
    EXPECT_EQ (getEditorSize().width, 1324);
    EXPECT_EQ (getEditorSize().height, 194);
}

TEST_F (SettingsDialogTest, SaveThatCannotBeWrittenSaysSoAndChangesNothing)
{
    store ("Local", "127.0.0.1", "100%");
    getEditorSize() = { 1324, 194 };
    show();

    // Something else took the settings file's place: a folder cannot be written as a file.
    const auto file = getAppSettings().getUserSettings()->getFile();
    // A folder now stands at the settings file's path, so the next write fails.
    ASSERT_TRUE (file.deleteFile() && file.createDirectory());

    chooseSize (150);
    click ("Save");

    // A failed write sends no report, and the size record keeps its old width.
    EXPECT_TRUE (reports.empty());
    auto* error = ComponentSearch::findByText<juce::Label> (dialog, "The settings could not be saved to " +
                                                                        file.getFullPathName());
    ASSERT_NE (error, nullptr);
    EXPECT_TRUE (error->isVisible());
    EXPECT_EQ (getEditorSize().width, 1324);
    EXPECT_NE (stored ("WindowResolution"), "150%");

    // Once the file can be written again, the same Save goes through and the message goes.
    ASSERT_TRUE (file.deleteRecursively());
    // The same dialog state is saved again, without choosing the size a second time, and this time
    // the write goes through.
    click ("Save");

    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].second, (Changes { { "WindowResolution", "150%" } }));
    EXPECT_FALSE (error->isVisible());
    // The size is applied only after a write that succeeds: 1324 × 1.5 = 1986.
    EXPECT_EQ (getEditorSize().width, 1986);
}

TEST_F (SettingsDialogTest, ASizePickedFromTheListCountsForASaveRightAfter)
{
    store ("Local", "127.0.0.1", "100%");
    getEditorSize() = { 1324, 194 };
    show();

    // The list's menu picks an item and tells the page later, from a message of its own: a Save
    // handled before that message saves the picked size and gives the window that size.
    box (1).setSelectedId (200, juce::sendNotificationAsync);
    // Calls the handler directly, so the click is handled before the posted selection message
    // reaches the dialog.
    dialog.buttonClicked (&saveButton());

    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].second, (Changes { { "WindowResolution", "200%" } }));
    // 1324 × 2 = 2648 and 194 × 2 = 388: the size picked from the list is applied even though its
    // notification has not been delivered yet.
    EXPECT_EQ (getEditorSize().width, 2648);
    EXPECT_EQ (getEditorSize().height, 388);
    // Delivers the selection message that is still pending, so it does not reach the dialog during
    // teardown.
    ASSERT_TRUE (pumpPendingMessages());
}

TEST_F (SettingsDialogTest, AStoredHostNameIsShownUnusedAndASaveReplacesIt)
{
    store ("Remote", "localhost", "100%");
    show();

    // The field shows the address the link uses, and the dialog says why.
    EXPECT_EQ (field().getText(), "127.0.0.1");
    // The notice names both the stored host name and the address that is used in its place.
    const auto notice = describeUnusableHubAddress ("localhost");
    auto* shown = ComponentSearch::findByText<juce::Label> (dialog, notice);
    ASSERT_NE (shown, nullptr);
    EXPECT_TRUE (shown->isVisible());
    EXPECT_TRUE (notice.contains ("localhost") && notice.contains ("127.0.0.1"));

    // Saving as it is writes the address in use over the host name, and the notice goes.
    click ("Save");
    ASSERT_EQ (reports.size(), 1u);
    // Saving writes the address in use over the host name and reports both hub keys, although the
    // field was never edited.
    EXPECT_EQ (reports[0].second, (Changes { { "HubLocation", "Remote" }, { "MasterIpAddress", "127.0.0.1" } }));
    EXPECT_EQ (stored ("MasterIpAddress"), "127.0.0.1");
    show();
    // Once an address is stored in place of the host name, showing the dialog again hides the
    // notice.
    EXPECT_FALSE (shown->isVisible());
}

TEST_F (SettingsDialogTest, ShowsAndSavesAnAddressWithItsPortAsTheFileHoldsIt)
{
    store ("Remote", "127.0.0.1:34517", "100%");
    show();

    EXPECT_EQ (field().getText(), "127.0.0.1:34517");
    EXPECT_TRUE (showsAddressPrompt());
    EXPECT_TRUE (saveButton().isEnabled());

    // Saved as it is shown, nothing changes; another address and port replace both.
    click ("Save");
    // The port is part of the stored text, so saving the same text changes no key.
    EXPECT_TRUE (reports.back().second.empty());
    EXPECT_EQ (stored ("MasterIpAddress"), "127.0.0.1:34517");

    show();
    type ("10.0.0.8:4000");
    click ("Save");
    EXPECT_EQ (reports.back().second,
               (Changes { { "HubLocation", "Remote" }, { "MasterIpAddress", "10.0.0.8:4000" } }));
    EXPECT_EQ (stored ("MasterIpAddress"), "10.0.0.8:4000");
}

TEST_F (SettingsDialogTest, AStoredPortIsKeptWhenTheLocationChanges)
{
    store ("Remote", "10.0.0.5:4000", "100%");
    show();

    // "Local" shows no address, but the port that goes with it.
    chooseLocation (1);
    EXPECT_FALSE (field().isVisible());
    // With "Local" chosen the field is hidden, but a label gives the port taken from the stored
    // address.
    EXPECT_TRUE (label (PvnSettingsDialog::describeLocalHubPort (4000).toRawUTF8()).isVisible());
    click ("Save");

    EXPECT_EQ (reports.back().second,
               (Changes { { "HubLocation", "Local" }, { "MasterIpAddress", "127.0.0.1:4000" } }));
    // The local address is saved with the kept port, 4000.
    EXPECT_EQ (stored ("MasterIpAddress"), "127.0.0.1:4000");

    // And back: the address shown with its port, until the user types another.
    show();
    EXPECT_TRUE (label (PvnSettingsDialog::describeLocalHubPort (4000).toRawUTF8()).isVisible());
    chooseLocation (2);
    // Switching back to "Remote" fills the field with the stored local address, port included.
    EXPECT_EQ (field().getText(), "127.0.0.1:4000");
    type ("10.0.0.5");
    click ("Save");
    // An address typed without a port is saved without one, so the port is dropped.
    EXPECT_EQ (stored ("MasterIpAddress"), "10.0.0.5");
}

TEST_F (SettingsDialogTest, AValidStoredAddressShowsNothingThatReadsLikeAnError)
{
    for (const auto& [location, address] : { std::pair { "Remote", "10.0.0.7:4000" },
                                             { "Local", "127.0.0.1:34517" },
                                             { "Remote", "10.0.0.7" },
                                             { "Local", "127.0.0.1" } })
    {
        SCOPED_TRACE (juce::String (location) + " " + address);
        store (location, address, "100%");
        show();

        // Checks every visible label for each stored combination; none may use the text colour the
        // test treats as an error's.
        for (auto* shown :
             ComponentSearch::findAll<juce::Label> (dialog, [] (juce::Label& l) { return l.isVisible(); }))
            EXPECT_NE (shown->findColour (juce::Label::textColourId), juce::Colour (0xffff0000)) << shown->getText();
    }
}

TEST_F (SettingsDialogTest, ReadsWhatAnotherInstanceSavedSinceTheLastShow)
{
    store ("Local", "127.0.0.1", "100%");
    show();

    // Another instance writes its own copy of the file.
    juce::ApplicationProperties other;
    // A second ApplicationProperties with the same options writes its own copy of the settings
    // file, as a separate instance would.
    other.setStorageParameters (getAppSettingsOptions());
    other.getUserSettings()->setValue (AppSettingsKeys::hubLocation, "Remote");
    other.getUserSettings()->setValue (AppSettingsKeys::masterIpAddress, "10.2.3.4");
    ASSERT_TRUE (other.saveIfNeeded());

    // Showing again picks up the other copy's values, not the ones this instance held before.
    show();
    EXPECT_EQ (box (0).getText(), "Remote");
    EXPECT_EQ (field().getText(), "10.2.3.4");
}

TEST (SettingsInTheEditor, SavedSizeResizesTheEditorAndANewAddressReachesTheProcessor)
{
    const ScopedAppSettings settingsBefore;
    const auto savedSize = getEditorSize();
    store ("Local", "127.0.0.1", "100%");
    EditorHarness harness;

    auto& settingsButton = dynamic_cast<juce::Button&> (harness.childNamed ("SettingsButton"));
    settingsButton.triggerClick();
    ASSERT_TRUE (pumpPendingMessages());
    auto& dialog = harness.settingsDialog();
    ASSERT_TRUE (dialog.isVisible());

    // Goes through the real editor: the dialog is opened from the editor's button, then "Remote",
    // a new address and 150% are chosen before Save.
    ComponentSearch::nth<PvnDropDownBox> (dialog, 0)->setSelectedId (2, juce::sendNotificationSync);
    ComponentSearch::find<juce::TextEditor> (dialog)->setText ("127.0.0.2", true);
    ComponentSearch::nth<PvnDropDownBox> (dialog, 1)->setSelectedId (150, juce::sendNotificationSync);
    ASSERT_TRUE (pumpPendingMessages());
    ComponentSearch::findByName<juce::TextButton> (dialog, "Save")->triggerClick();
    ASSERT_TRUE (pumpPendingMessages());

    EXPECT_FALSE (dialog.isVisible());
    // The editor takes the saved size, 1986 by 291, and lays out its children at that size, as the
    // first button's bounds show.
    EXPECT_EQ (harness.editor->getWidth(), 1986);
    EXPECT_EQ (harness.editor->getHeight(), 291);
    EXPECT_EQ (harness.button (0).getBounds(), juce::Rectangle<int> (972, 99, 131, 131));
    // The address typed in the dialog reaches the processor's hub address value.
    EXPECT_EQ (harness.processor.getHubAddressValue().toString(), "127.0.0.2");

    // This test has no fixture, so it puts the size back itself.
    getEditorSize() = savedSize;
}
