/*
 * Tests the value tip shown while a knob is pressed. Hover and presses on the background show
 * nothing; a press shows the knob's value text under the knob, the text follows drags, and release
 * hides and clears it. At the editor's right edge the tip is kept inside. TipFixture builds an
 * editor with two knobs that share one six-entry frequency table, with the tip as the editor's
 * child.
 */
#include "DesktopMouse.h"

#include "controls/PvnLookAndFeel.h"
#include "controls/PvnRotarySlider.h"
#include "controls/PvnTooltipWindow.h"

#include <gtest/gtest.h>

namespace
{
ValueDisplay frequencies() { return { 0, 0, "Hz", { 16, 21, 26, 31, 34, 44 } }; }

/** An editor-like window: two knobs, one at the right edge, and the value tip as first child. */
struct TipFixture
{
    TipFixture()
    {
        editor.setSize (600, 200);
        // The look-and-feel is cleared again in the destructor, before the members are destroyed.
        tip.setLookAndFeel (&lookAndFeel);

        for (auto* each : { &knob, &edgeKnob })
        {
            each->setRange (0.0, 5.0, 1.0);
            editor.addAndMakeVisible (*each);
        }

        knob.setBounds (100, 20, 82, 78);
        // 550 + 82 = 632, past the editor's 600-pixel width.
        edgeKnob.setBounds (550, 20, 82, 78); // reaches past the right edge
    }

    ~TipFixture() { tip.setLookAndFeel (nullptr); }

    // (41, 40) is about the centre of an 82 by 78 knob; the move comes before the press so the
    // pointer is over the target first.
    void pressOn (juce::Component& target)
    {
        mouse.move (target, { 41.0f, 40.0f });
        mouse.press (target, { 41.0f, 40.0f });
    }

    PvnLookAndFeel lookAndFeel;
    juce::Component editor;
    PvnTooltipWindow tip { &editor };
    PvnRotarySlider knob { KnobType::Small6, 11, &lookAndFeel, frequencies() };
    PvnRotarySlider edgeKnob { KnobType::Small6, 17, &lookAndFeel, frequencies() };
    DesktopMouse mouse { editor };
};
} // namespace

TEST (TooltipWindow, HoverShowsNothing)
{
    TipFixture fixture;
    EXPECT_EQ (fixture.tip.getParentComponent(), &fixture.editor);
    EXPECT_EQ (fixture.tip.getName(), "tooltip");

    fixture.mouse.move (fixture.knob, { 41.0f, 40.0f });
    fixture.mouse.move (fixture.knob, { 42.0f, 40.0f });
    EXPECT_FALSE (fixture.tip.isVisible());
}

TEST (TooltipWindow, PressShowsTheValueUnderTheKnobUntilRelease)
{
    TipFixture fixture;
    fixture.pressOn (fixture.knob);

    ASSERT_TRUE (fixture.tip.isVisible());
    EXPECT_EQ (fixture.tip.getTipText(), "16 Hz");
    // Centre 141 is the knob's x of 100 plus half its 82 width; top 98 is its y of 20 plus its 78
    // height, so the tip sits directly under the knob.
    EXPECT_EQ (fixture.tip.getBounds().getCentreX(), 141);
    EXPECT_EQ (fixture.tip.getY(), 98);

    // Dragging 100 pixels upward raises the value, and the tip's text must follow it.
    fixture.mouse.drag (fixture.knob, { 41.0f, -60.0f });
    EXPECT_GT (fixture.knob.getValue(), 0.0);
    EXPECT_EQ (fixture.tip.getTipText(), fixture.knob.getValueText());

    fixture.mouse.release (fixture.knob, { 41.0f, -60.0f });
    EXPECT_FALSE (fixture.tip.isVisible());
    EXPECT_EQ (fixture.tip.getTipText(), "");
}

TEST (TooltipWindow, PressOnTheBackgroundShowsNothing)
{
    TipFixture fixture;
    fixture.pressOn (fixture.editor);
    EXPECT_FALSE (fixture.tip.isVisible());
    fixture.mouse.release (fixture.editor, { 41.0f, 40.0f });
    EXPECT_FALSE (fixture.tip.isVisible());
}

TEST (TooltipWindow, TipAtTheRightEdgeStaysInside)
{
    TipFixture fixture;
    fixture.pressOn (fixture.edgeKnob);

    ASSERT_TRUE (fixture.tip.isVisible());
    // The right edge is held at the editor's width, which pushes the tip's centre left of the
    // knob's centre.
    EXPECT_EQ (fixture.tip.getRight(), fixture.editor.getWidth());
    EXPECT_LT (fixture.tip.getBounds().getCentreX(), fixture.edgeKnob.getBounds().getCentreX());
    fixture.mouse.release (fixture.edgeKnob, { 41.0f, 40.0f });
}
