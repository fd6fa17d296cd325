// The compare bar in the editor's top strip: slots A and B, copy to the other slot, and copy and
// paste of settings through the system clipboard, between instances.

#include "ComponentSearch.h"
#include "EditorHarness.h"
#include "RecordingLookAndFeel.h"
#include "app/KolvarControlPlugin.h"
#include "editor/SettingsText.h"
#include "editor/StripTooltipWindow.h"
#include "presets/PresetFolder.h"
#include "support/ClipboardLock.h"
#include "support/HostStateBlob.h"
#include "support/MessagePump.h"
#include "support/ScreenPointer.h"

#include <gtest/gtest.h>

namespace
{
using Values = ParameterSet::Values;

PvnTextButton& barButton (juce::Component& editor, const juce::String& text)
{
    // Returns the first PvnTextButton whose text matches exactly; the throw makes a missing button
    // fail the test with its text.
    auto* button =
        ComponentSearch::find<PvnTextButton> (editor, [&] (PvnTextButton& b) { return b.getButtonText() == text; });

    if (button == nullptr)
        throw std::runtime_error (("the editor has no button " + text).toStdString());

    return *button;
}

void set (KolvarControlAudioProcessor& processor, int id, int value)
{
    // The set is indexed by parameter number, and setValueNotifyingHost notifies the host
    // listeners that ChangeCounter counts.
    auto& parameter = processor.getParameterSet()[id];
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) value));
}

StripTooltipWindow& stripTips (juce::Component& editor)
{
    // The top strip's own tip window, which shows both hover tips and the note Copy leaves under
    // its button.
    auto* tips = ComponentSearch::find<StripTooltipWindow> (editor);

    if (tips == nullptr)
        throw std::runtime_error ("the editor has no tips for its top strip");

    return *tips;
}

/** Counts parameter changes the host hears. */
struct ChangeCounter : public juce::AudioProcessorListener
{
    explicit ChangeCounter (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }

    ~ChangeCounter() override { processor.removeListener (this); }

    // Counts every change notification, for any parameter index.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    int changes = 0;
};

struct SettingsCompareBarTest : public ::testing::Test
{
    SettingsCompareBarTest() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }

    ~SettingsCompareBarTest() override
    {
        while (auto* box = juce::ModalComponentManager::getInstance()->getModalComponent (0))
            box->exitModalState (0);

        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    ClipboardLock clipboard; // taken first, let go last
    RecordingLookAndFeel lookAndFeel;
};
} // namespace

TEST_F (SettingsCompareBarTest, SlotsSwitchAndLightAboveTheOverlayWithTips)
{
    EditorHarness harness; // waiting for hardware: the overlay shows
    auto& editor = *harness.editor;
    editor.setVisible (true);
    EditorHarness::settle();
    ASSERT_TRUE (harness.overlay().isVisible());

    // The five bar buttons, including the two that copy between slots. The literal is split after
    // the escape because a hex escape consumes every following hex digit, and B is one.
    for (const auto* text : { "A", "B",
                              "A\xe2\x86\x92"
                              "B",
                              "Copy", "Paste" })
    {
        auto& button = barButton (editor, juce::String::fromUTF8 (text));
        // The button's bounds are in its parent's coordinates, so the parent's position is added
        // before the hit test; the hit must land on the button and not on the overlay.
        EXPECT_EQ (editor.getComponentAt (button.getBounds().getCentre() + button.getParentComponent()->getPosition()),
                   &button)
            << text;
        EXPECT_NE (button.getTooltip(), "") << text;
        EXPECT_FALSE (button.getBounds().isEmpty()) << text;
    }

    // Slot A, the active slot, now holds threshold 60.
    set (harness.processor, 21, 60);
    barButton (editor, "B").triggerClick();
    EditorHarness::settle();

    EXPECT_EQ (harness.processor.getSettingsCompare().getActiveSlot(), SettingsSlot::b);
    // Switching to B loads B's values. B was never changed, so the threshold reads 127 there while
    // A holds 60.
    EXPECT_EQ (harness.processor.getParameterSet().read (21), 127);
    EXPECT_TRUE (barButton (editor, "B").getToggleState());
    EXPECT_FALSE (barButton (editor, "A").getToggleState());
    EXPECT_EQ (barButton (editor, juce::String::fromUTF8 ("B\xe2\x86\x92"
                                                          "A"))
                   .getTooltip(),
               "Copy B to A");

    barButton (editor, juce::String::fromUTF8 ("B\xe2\x86\x92"
                                               "A"))
        .triggerClick();
    EditorHarness::settle();
    // Copying B to A gives slot A the threshold of 127 too.
    EXPECT_EQ (harness.processor.getSettingsCompare().getSettings (SettingsSlot::a).values[21], 127);
}

TEST_F (SettingsCompareBarTest, SettingsCopiedInOneInstancePasteIntoAnother)
{
    EditorHarness source, target;
    set (source.processor, 21, 60);
    set (source.processor, 10, 2);
    set (source.processor, 0, 1);

    auto& copy = barButton (*source.editor, "Copy");
    copy.triggerClick();
    EditorHarness::settle();
    const auto text = juce::SystemClipboard::getTextFromClipboard();
    // The text begins with the product line and then the unit line, both ending in CRLF; this
    // instance holds no unit.
    EXPECT_TRUE (text.startsWith (SettingsText::getProductLine() + "\r\nUnit: no unit\r\n")) << text;
    // Each control line carries the value text and the position in brackets.
    EXPECT_TRUE (text.contains ("THRESHOLD     -18.40 dB   [60]")) << text;

    // Copy says that it worked, under its button, for a moment.
    auto& note = stripTips (*source.editor);
    EXPECT_TRUE (note.isVisible());
    EXPECT_EQ (note.getTipText(), SettingsCompareBar::copiedNote);
    // The note's top edge sits at the Copy button's bottom edge, in editor coordinates.
    EXPECT_EQ (note.getY(), source.editor->getLocalArea (&copy, copy.getLocalBounds()).getBottom());
    // The note hides again on its own, with no further input.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return !note.isVisible(); }));

    barButton (*target.editor, "Paste").triggerClick();
    EditorHarness::settle();
    // After the paste, the target reads every value the source has.
    EXPECT_EQ (target.processor.getParameterSet().read(), source.processor.getParameterSet().read());
    EXPECT_TRUE (lookAndFeel.boxes.isEmpty()) << lookAndFeel.boxes.joinIntoString ("\n");
}

TEST_F (SettingsCompareBarTest, ARefusedPasteSaysWhyAndChangesNothing)
{
    EditorHarness source, target;
    set (source.processor, 21, 60);
    barButton (*source.editor, "Copy").triggerClick();
    EditorHarness::settle();
    const auto good = juce::SystemClipboard::getTextFromClipboard();
    ASSERT_TRUE (good.contains ("[60]"));

    const auto before = target.processor.getParameterSet().read();
    // Counts host notifications from the target from this point on.
    ChangeCounter host (target.processor);

    // Three refusals. The first names another product. The second is cut just after "[60", keeping
    // "[60" and dropping the bracket and every later line. The third changes the position to 260.
    for (const auto& bad : { good.replace (JucePlugin_Name, "Another Plug-in"),
                             good.substring (0, good.indexOf ("[60]") + 3), good.replace ("[60]", "[260]") })
    {
        lookAndFeel.boxes.clear();
        juce::SystemClipboard::copyTextToClipboard (bad);
        barButton (*target.editor, "Paste").triggerClick();
        EditorHarness::settle();

        ASSERT_EQ (lookAndFeel.boxes.size(), 1) << bad;
        EXPECT_TRUE (lookAndFeel.boxes[0].startsWith (juce::String (SettingsCompareBar::pasteRefusedTitle) + ": "));
        // The box text must be exactly the problem SettingsText::read reports for the same text,
        // so the bar shows the reader's reason unchanged.
        EXPECT_EQ (lookAndFeel.boxes[0], juce::String (SettingsCompareBar::pasteRefusedTitle) + ": " +
                                             SettingsText::read (bad, target.processor.getParameterTree()).problem +
                                             " [OK]");
    }

    EXPECT_EQ (target.processor.getParameterSet().read(), before);
    // Besides the values staying as they were, the host heard no parameter change at all.
    EXPECT_EQ (host.changes, 0);
}

TEST_F (SettingsCompareBarTest, ASlotRestoredByTheHostLightsInAnOpenEditor)
{
    const ReservedPort noHub;
    KolvarControlAudioProcessor source (noHub.getPort());
    KolvarControlPlugin processor (noHub.getPort());
    // Starts the source from an empty state before selecting B, so the saved state differs from
    // the target's only in the active slot.
    source.setStateInformation (nullptr, 0);
    source.getSettingsCompare().select (SettingsSlot::b);
    const auto state = saveHostState (source);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // A new editor starts with slot A lit.
    ASSERT_TRUE (barButton (*editor, "A").getToggleState());

    processor.setStateInformation (state.getData(), (int) state.getSize());
    // The restored slot reaches the open editor later, on the message thread, so messages are
    // pumped until B lights.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return barButton (*editor, "B").getToggleState(); }));
    EXPECT_FALSE (barButton (*editor, "A").getToggleState());
}

TEST_F (SettingsCompareBarTest, HoveringAButtonShowsItsTipUnderIt)
{
    ScreenPointer pointer;

    // Moving the pointer needs the X test extension; without it the test is skipped rather than
    // failed.
    if (!pointer.isAvailable())
        GTEST_SKIP() << "no X test extension to move the pointer with";

    EditorHarness harness;
    auto& editor = *harness.editor;
    auto& bar = *ComponentSearch::find<SettingsCompareBar> (editor);

    // In a window of its own, the compare bar in the middle of the screen's bottom half.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    const auto barCentre = editor.getLocalArea (&bar, bar.getLocalBounds()).getCentre();
    // Places the editor so that the bar's centre lands at the screen's horizontal centre, three
    // quarters of the way down; on a screen 1080 high that is y 810.
    editor.setTopLeftPosition (screen.getCentreX() - barCentre.x, screen.getBottom() * 3 / 4 - barCentre.y);
    // The editor gets a window of its own, so the real pointer can reach it.
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto& tip = stripTips (editor);

    for (const auto* text : { "A", "B",
                              "A\xe2\x86\x92"
                              "B",
                              "Copy", "Paste" })
    {
        auto& button = barButton (editor, juce::String::fromUTF8 (text));
        const auto centre = button.getLocalBounds().getCentre();

        // Rests on the button as a hand does, while the tip takes its moment to come.
        const auto shown = pumpMessagesUntil (
            [&]
            {
                // Moves the pointer only when it is somewhere else, so on later polls it rests on
                // the button while the tip delay passes.
                if (pointer.getPosition() != button.localPointToGlobal (centre))
                    pointer.moveTo (button, centre);

                // Waits until the tip shows this button's own tooltip, not the tip of the button
                // checked before it.
                return tip.isVisible() && tip.getTipText() == button.getTooltip();
            });

        ASSERT_TRUE (shown) << text << ": shown " << tip.isVisible() << " \"" << tip.getTipText() << "\"";
        // The tip's top edge sits at the button's bottom edge, in editor coordinates.
        EXPECT_EQ (tip.getY(), editor.getLocalArea (&button, button.getLocalBounds()).getBottom()) << text;
    }

    // Ten pixels above the editor's bottom edge, on the panel and away from the bar, where no
    // strip tip belongs.
    pointer.moveTo (editor, { editor.getWidth() / 2, editor.getHeight() - 10 }); // onto the panel
    EXPECT_TRUE (pumpMessagesUntil ([&] { return !tip.isVisible(); }));
    editor.removeFromDesktop();
}

TEST_F (SettingsCompareBarTest, APasteShowsThePresetItNamesMarkedAsTheValuesAreHere)
{
    const ReservedPort noHub;
    KolvarControlPlugin processor (noHub.getPort());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // The drop-down inside the preset component shows the name the checks read.
    auto& presetBox = *ComponentSearch::find<PvnDropDownBox> (*ComponentSearch::find<PvnPresetComponent> (*editor));

    // A preset of this computer, and values that differ from it.
    set (processor, 21, 60);
    // Saves the current values, with the threshold at 60, as the preset Pasted.
    ASSERT_TRUE (processor.getPresetHandler().savePreset (getPresetFolder().getChildFile ("Pasted.pvf")));
    const auto presetValues = processor.getParameterSet().read();
    auto otherValues = presetValues;
    // The other values differ from the preset only in the threshold.
    otherValues[21] = 100;

    // For Pasted, a preset found here, the mark comes from comparing the pasted values with the
    // saved preset, whatever the text says. An unknown name is shown as written. A bare "Preset:"
    // shows -Init- with a mark.
    const struct
    {
        const char* presetLine; // "" for none
        Values values;
        const char* shown;
    } cases[] = {
        { "Preset: Pasted", presetValues, "Pasted" },
        { "Preset: Pasted", otherValues, "Pasted*" }, // the mark is found here, not taken from the text
        { "Preset: Pasted*", presetValues, "Pasted" },
        { "", otherValues, "Pasted*" }, // no preset named: the one shown, marked as the values are
        { "Preset: Elsewhere*", presetValues, "Elsewhere*" }, // unknown here: as the text says
        { "Preset: Elsewhere", otherValues, "Elsewhere" },
        { "Preset:", otherValues, "-Init-*" },
    };

    for (const auto& c : cases)
    {
        // Builds the settings text naming a preset Whatever, then swaps that line for the case's
        // line.
        auto text = SettingsText::make (processor.getParameterTree(), c.values, "Whatever");
        // An empty case line removes the preset line together with its CRLF.
        text = text.replace ("Preset: Whatever\r\n", c.presetLine + juce::String (*c.presetLine != 0 ? "\r\n" : ""));
        juce::SystemClipboard::copyTextToClipboard (text);
        barButton (*editor, "Paste").triggerClick();

        // The paste is applied on later messages, so the test waits for the box to show the
        // expected name.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return presetBox.getText() == c.shown; }))
            << "\"" << c.presetLine << "\": " << presetBox.getText();
        // The values are applied in every case, whatever the preset line says.
        EXPECT_EQ (processor.getParameterSet().read(), c.values) << c.presetLine;
    }

    // No case was refused, so no box was opened.
    EXPECT_TRUE (lookAndFeel.boxes.isEmpty()) << lookAndFeel.boxes.joinIntoString ("\n");
}
