// The settings dialog at every window size: its text grows with the window and is never cut, a
// window larger than its display keeps Save and Close on the display, and Escape closes it.

#include "ComponentSearch.h"
#include "EditorHarness.h"
#include "settings/AppSettings.h"
#include "settings/EditorSize.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
void store (const juce::String& location, const juce::String& address)
{
    auto* settings = getAppSettings().getUserSettings();
    settings->setValue (AppSettingsKeys::hubLocation, location);
    settings->setValue (AppSettingsKeys::masterIpAddress, address);
    ASSERT_TRUE (saveAppSettings());
}

juce::Rectangle<int> windowAt (int percent)
{
    return { EditorSize::baseWidth * percent / 100, EditorSize::baseHeight * percent / 100 };
}

/** Whether the label shows all of its text in its font, in the lines its height holds: no line
    cut short with an ellipsis, nothing squeezed. */
bool showsWholeText (const juce::Label& label)
{
    const auto font = label.getFont();
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat();
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, label.getText(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          label.getJustificationType(), juce::jmax (1, (int) (area.getHeight() / font.getHeight())),
                          1.0f);

    juce::String drawn;

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        drawn << juce::String::charToString (glyphs.getGlyph (i).getCharacter());

    return drawn.removeCharacters (" \n") == label.getText().removeCharacters (" \n");
}

std::vector<juce::Label*> shownLabels (juce::Component& dialog)
{
    return ComponentSearch::findAll<juce::Label> (dialog, [] (const juce::Label& l) { return l.isVisible(); });
}

/** A dialog as large as the editor at a size, shown off the desktop. */
struct ShownDialog
{
    explicit ShownDialog (int percent)
    {
        getEditorSize() = { windowAt (percent).getWidth(), windowAt (percent).getHeight() };
        dialog.setBounds (windowAt (percent));
        dialog.setVisible (true);
        EXPECT_TRUE (pumpPendingMessages());
    }

    ~ShownDialog() { getEditorSize() = savedSize; }

    /** The height of each shown label's text, by text. */
    std::map<juce::String, float> textHeights()
    {
        std::map<juce::String, float> heights;

        for (auto* label : shownLabels (dialog))
            heights[label->getText()] = label->getFont().getHeight();

        return heights;
    }

    const EditorSize savedSize = getEditorSize();
    PvnLookAndFeel lookAndFeel;
    PvnSettingsDialog dialog { &lookAndFeel };
};
} // namespace

TEST (SettingsDialogLayout, TextGrowsWithTheWindowAndIsNeverCut)
{
    // A port shown for "Local", the address field with its prompt, and a notice about the stored value.
    for (const auto& [location, address] :
         { std::pair { "Local", "127.0.0.1:34517" }, { "Remote", "10.0.0.7:4000" }, { "Remote", "hub.local" } })
    {
        SCOPED_TRACE (juce::String (location) + " " + address);
        store (location, address);
        std::map<int, std::map<juce::String, float>> heights;

        for (const auto percent : { 75, 100, 150, 200, 400 })
        {
            SCOPED_TRACE (percent);
            ShownDialog shown (percent);

            for (auto* label : shownLabels (shown.dialog))
                EXPECT_TRUE (showsWholeText (*label)) << label->getText();

            heights[percent] = shown.textHeights();
        }

        ASSERT_EQ (heights[400].size(), heights[100].size());

        for (const auto& [text, height] : heights[100])
            EXPECT_GE (heights[400][text], 3.5f * height) << text;
    }
}

TEST (SettingsDialogLayout, AWindowLargerThanItsDisplayKeepsSaveAndCloseOnItAndEscapeCloses)
{
    store ("Local", "127.0.0.1");
    const auto savedSize = getEditorSize();

    // The smallest size whose window the display cannot show whole, placed as the standalone app
    // places its window: centred on the display, both sides out.
    for (const auto percent : { 200, 400 })
    {
        SCOPED_TRACE (percent);
        getEditorSize() = { windowAt (percent).getWidth(), windowAt (percent).getHeight() };
        EditorHarness::Opening opening;
        opening.width = windowAt (percent).getWidth();
        opening.height = windowAt (percent).getHeight();
        EditorHarness harness (opening);
        auto& editor = *harness.editor;
        editor.addToDesktop (0);
        editor.centreWithSize (editor.getWidth(), editor.getHeight());
        editor.setVisible (true);

        dynamic_cast<juce::Button&> (harness.childNamed ("SettingsButton")).triggerClick();
        ASSERT_TRUE (pumpPendingMessages());
        auto& dialog = harness.settingsDialog();
        ASSERT_TRUE (dialog.isVisible());
        const auto shownArea = dialog.getAreaOnDisplay();

        if (shownArea == dialog.getLocalBounds())
            continue;

        const auto& display = *juce::Desktop::getInstance().getDisplays().getDisplayForRect (editor.getScreenBounds());

        for (const auto* name : { "Save", "Close" })
        {
            auto& button = *ComponentSearch::findByName<juce::TextButton> (dialog, name);
            EXPECT_TRUE (button.isShowing()) << name;
            EXPECT_TRUE (shownArea.contains (button.getBounds())) << name;
            EXPECT_TRUE (display.userArea.contains (button.getScreenBounds())) << name;
        }

        // The page has the keys, wherever the pointer is.
        editor.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (pumpPendingMessages());
        EXPECT_FALSE (dialog.isVisible());

        getEditorSize() = savedSize;
        return;
    }

    getEditorSize() = savedSize;
    GTEST_SKIP() << "the display shows even a 400 % window whole";
}
