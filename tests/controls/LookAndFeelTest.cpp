/*
 * Tests PvnLookAndFeel. Font and tooltip sizes must follow the shared editor size, and the
 * drop-down box's face must change for hover and disabled. An asterisk must change how a label is
 * drawn, tooltips must be placed inside their parent, and buttons must paint flat faces.
 * WindowSizeScope changes the shared editor size for one scope and restores it on destruction, so
 * no test leaks its size into the next.
 */
#include "TestImages.h"

#include "controls/PvnDropDownBox.h"
#include "controls/PvnLookAndFeel.h"
#include "settings/EditorSize.h"

#include <gtest/gtest.h>

namespace
{
/** Sets the editor's window size for one test and puts it back afterwards. */
struct WindowSizeScope
{
    explicit WindowSizeScope (float scale)
        : saved (getEditorSize())
    {
        // Sizes are truncated to int, so a scale such as 0.75 may round the base size down by a
        // fraction of a pixel.
        getEditorSize() = { (int) (scale * EditorSize::baseWidth), (int) (scale * EditorSize::baseHeight) };
    }

    ~WindowSizeScope() { getEditorSize() = saved; }

    EditorSize saved;
};

struct LookFixture
{
    PvnLookAndFeel lookAndFeel;
    // The box is declared after the look-and-feel it points at, so it is built after it and
    // destroyed before it.
    PvnDropDownBox box { 0, &lookAndFeel };
};
} // namespace

TEST (LookAndFeel, FontsScaleWithTheWindowSize)
{
    LookFixture fixture;

    // Each tuple is the window scale, the box height and the expected font height. At scale 2 a
    // 20-pixel box gives 17 rather than 24, so the box height limits the font as well as the
    // scale.
    for (const auto& [scale, boxHeight, expected] :
         { std::tuple { 1.0f, 20, 12.0f }, { 2.0f, 80, 24.0f }, { 2.0f, 20, 17.0f }, { 0.75f, 80, 9.0f } })
    {
        const WindowSizeScope size (scale);
        fixture.box.setSize (200, boxHeight);
        EXPECT_FLOAT_EQ (fixture.lookAndFeel.getComboBoxFont (fixture.box).getHeight(), expected) << scale;
    }

    const auto tipHeightAt = [] (float scale)
    {
        const WindowSizeScope size (scale);
        return makeTooltipLayout ("16 Hz", juce::Colours::white).getHeight();
    };
    // The tooltip's height must double with the scale, to within one pixel.
    EXPECT_NEAR (tipHeightAt (2.0f), 2.0f * tipHeightAt (1.0f), 1.0f);
}

TEST (LookAndFeel, DropDownBoxShowsHoverAndDisabledStates)
{
    LookFixture fixture;
    fixture.box.setSize (272, 48);
    const auto corner = [&]
    {
        return TestImages::paint (fixture.box).getPixelAt (2, 2);
    };

    EXPECT_TRUE (TestImages::near (corner(), PvnLookAndFeel::face));

    // A hand-built mouse event enters the box, with the box as both event and originating
    // component, and with no real pointer movement.
    fixture.box.mouseEnter ({ juce::Desktop::getInstance().getMainMouseSource(),
                              {},
                              {},
                              0.0f,
                              0.0f,
                              0.0f,
                              0.0f,
                              0.0f,
                              &fixture.box,
                              &fixture.box,
                              juce::Time(),
                              {},
                              juce::Time(),
                              0,
                              false });
    EXPECT_TRUE (fixture.box.isHovered());
    EXPECT_TRUE (TestImages::near (corner(), PvnLookAndFeel::hoverFace));

    fixture.box.setEnabled (false);
    const auto veiled = corner();
    EXPECT_NEAR (veiled.getRed(), 0x75 * 0.1, 2.0); // the hover face under a 90 % black veil
}

TEST (LookAndFeel, AsteriskMakesALabelItalic)
{
    PvnLookAndFeel lookAndFeel;
    const auto render = [&] (const juce::String& text)
    {
        juce::Label label ({}, text);
        label.setLookAndFeel (&lookAndFeel);
        label.setJustificationType (juce::Justification::centredLeft);
        label.setSize (160, 20);
        auto image = TestImages::paint (label);
        // The look-and-feel is detached before the label goes out of scope at the end of the
        // lambda.
        label.setLookAndFeel (nullptr);
        return image.getClippedImage ({ 0, 0, 60, 20 });
    };

    // The two strings differ only in their last character; comparing just the left 60 pixels looks
    // at the shared letters.
    const auto plain = render ("HHHHHH ");
    const auto italic = render ("HHHHHH*");
    bool differs = false;

    // The loops stop at the first differing pixel.
    for (int y = 0; y < plain.getHeight() && !differs; ++y)
        for (int x = 0; x < plain.getWidth() && !differs; ++x)
            differs = plain.getPixelAt (x, y) != italic.getPixelAt (x, y);

    EXPECT_TRUE (differs);
}

TEST (LookAndFeel, TooltipHangsBelowThePointInsideTheParent)
{
    PvnLookAndFeel lookAndFeel;
    const juce::Rectangle<int> parent (0, 0, 1324, 194);
    const auto layout = makeTooltipLayout ("-12.50 dB", juce::Colours::black);

    // A tooltip for a point clear of the edges is centred on its x, hangs from its y, and is 14
    // pixels wider than the text layout.
    const auto centred = lookAndFeel.getTooltipBounds ("-12.50 dB", { 600, 137 }, parent);
    EXPECT_EQ (centred.getCentreX(), 600);
    EXPECT_EQ (centred.getY(), 137);
    EXPECT_EQ (centred.getHeight(), (int) layout.getHeight());
    EXPECT_EQ (centred.getWidth(), (int) (layout.getWidth() + 14.0f));

    // Near the right edge, the tooltip shifts left to end at the parent's right edge at 1324,
    // keeping its width.
    const auto atRightEdge = lookAndFeel.getTooltipBounds ("-12.50 dB", { 1320, 137 }, parent);
    EXPECT_EQ (atRightEdge.getRight(), 1324);
    EXPECT_EQ (atRightEdge.getWidth(), centred.getWidth());
}

TEST (LookAndFeel, ButtonsPaintFlatFacesAtAnyHeight)
{
    PvnLookAndFeel lookAndFeel;

    // Even at a height of 4, the top-left pixel must still be the plain face colour.
    for (const auto height : { 4, 20 })
    {
        juce::TextButton button ("Save");
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (60, height);

        const auto image = TestImages::paint (button);
        EXPECT_TRUE (TestImages::near (image.getPixelAt (0, 0), PvnLookAndFeel::face)) << height;
        button.setLookAndFeel (nullptr);
    }
}
