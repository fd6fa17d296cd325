/*
 * Tests the filmstrip rotary knob: which frame it paints for a value, how it stretches a frame
 * over its bounds, how clicks near its step dots and drags set its value, and the text its display
 * table gives. KnobFixture builds a knob whose filmstrip frames are each one solid, distinct hue,
 * so the colour at the knob's centre tells which frame is shown. KnobOnDesktop puts that knob in a
 * window so DesktopMouse can send real presses, drags and releases. Step points are in normalised
 * knob coordinates, and pixelOf turns them into pixels before a gesture.
 */
#include "DesktopMouse.h"
#include "TestImages.h"

#include "controls/PvnLookAndFeel.h"
#include "controls/PvnRotarySlider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A knob with a test filmstrip of one colour per frame, its range set as its parameter sets it. */
struct KnobFixture
{
    // Members are built in declaration order (lookAndFeel, geometry, knob), so geometry is already
    // set when the knob's initialiser reads its frame size and frame count.
    explicit KnobFixture (KnobType type, ValueDisplay display = {})
        : geometry (KnobGeometry::of (type)),
          knob (type, 21, &lookAndFeel, std::move (display),
                TestImages::makeFilmstrip (geometry.frameWidth, geometry.frameHeight, geometry.numFrames))
    {
        // Range 0 to the geometry's maximum with step 1, as the parameter sets it, so each whole
        // value maps to one frame.
        knob.setRange (0.0, geometry.getMaxValue(), 1.0);
        knob.setBounds (0, 0, geometry.frameWidth, geometry.frameHeight);
    }

    juce::Colour shownColour()
    {
        return TestImages::paint (knob).getPixelAt (knob.getWidth() / 2, knob.getHeight() / 2);
    }

    // Rounds to whole pixels: for example, 0.5 on an 82-pixel-wide knob gives 41.
    juce::Point<float> pixelOf (juce::Point<float> normalised) const
    {
        return { std::round (normalised.x * (float) knob.getWidth()),
                 std::round (normalised.y * (float) knob.getHeight()) };
    }

    PvnLookAndFeel lookAndFeel;
    const KnobGeometry& geometry;
    PvnRotarySlider knob;
};

/** The knob inside a window on the desktop, for real mouse gestures. */
struct KnobOnDesktop : KnobFixture
{
    explicit KnobOnDesktop (KnobType type)
        : KnobFixture (type)
    {
        // A 20-pixel margin on each side keeps points at the knob's edge inside the window.
        window.setSize (knob.getWidth() + 40, knob.getHeight() + 40);
        window.addAndMakeVisible (knob);
        knob.setTopLeftPosition (20, 20);
    }

    juce::Component window;
    DesktopMouse mouse { window };
};
} // namespace

TEST (RotarySlider, ShowsTheFrameOfItsValue)
{
    for (const auto type :
         { KnobType::Small4, KnobType::Small6, KnobType::Small8, KnobType::LargeMakeup, KnobType::LargeGain })
    {
        KnobFixture fixture (type);

        // Every value from 0 up to and including the maximum.
        for (int value = 0; value <= fixture.geometry.getMaxValue(); ++value)
        {
            fixture.knob.setValue (value);
            EXPECT_TRUE (
                TestImages::near (fixture.shownColour(), TestImages::frameColour (value, fixture.geometry.numFrames)))
                << "type " << (int) type << " value " << value;
        }
    }
}

TEST (RotarySlider, FineKnobShowsHalfItsValueAsFrame)
{
    KnobFixture fixture (KnobType::LargeFine);

    // The fine knob has 128 frames and shows half its value rounded down: 1 gives frame 0, 255
    // gives 127, the last frame.
    for (const auto& [value, frame] :
         { std::pair { 0, 0 }, { 1, 0 }, { 2, 1 }, { 127, 63 }, { 254, 127 }, { 255, 127 } })
    {
        fixture.knob.setValue (value);
        EXPECT_TRUE (TestImages::near (fixture.shownColour(), TestImages::frameColour (frame, 128)))
            << "value " << value;
    }
}

TEST (RotarySlider, ValueBeyondTheStripShowsTheLastFrame)
{
    KnobFixture fixture (KnobType::Small4);
    // With range 0 to 10 on a 4-frame strip, value 7 has no frame of its own and must show frame 3
    // rather than index past the strip.
    fixture.knob.setRange (0.0, 10.0, 1.0); // a knob left with the slider's own range

    fixture.knob.setValue (7.0);
    EXPECT_TRUE (TestImages::near (fixture.shownColour(), TestImages::frameColour (3, 4)));
}

TEST (RotarySlider, StretchesTheFrameOverItsBounds)
{
    KnobFixture fixture (KnobType::Small6);
    // 82 by 78 differs from the frame's own size, so matching pixels one inside each corner show
    // the frame is stretched over the bounds.
    fixture.knob.setSize (82, 78);
    fixture.knob.setValue (4);

    const auto image = TestImages::paint (fixture.knob);

    for (const auto corner : { juce::Point<int> (1, 1), { 80, 1 }, { 1, 76 }, { 80, 76 } })
        EXPECT_TRUE (TestImages::near (image.getPixelAt (corner.x, corner.y), TestImages::frameColour (4, 6)));
}

TEST (RotarySlider, ClickNearAStepDotJumpsToIt)
{
    KnobOnDesktop fixture (KnobType::Small4);
    // dot is normalised; inward is the unit vector from that dot toward the centre (0.5, 0.5).
    const auto dot = fixture.knob.getStepPoints()[2];
    const auto inward = (juce::Point<float> (0.5f, 0.5f) - dot) / dot.getDistanceFrom ({ 0.5f, 0.5f });

    // Offsets 0 and 0.11 are close enough to dot 2 to jump to value 2; at 0.13 the click is too
    // far from it, and the value stays at 0.
    for (const auto& [offset, expected] : { std::pair { 0.0f, 2.0 }, { 0.11f, 2.0 }, { 0.13f, 0.0 } })
    {
        fixture.knob.setValue (0.0);
        const auto target = dot + inward * offset;

        // For the far offset, no dot may lie within 0.125 of the target, so the unchanged value
        // cannot come from landing near another dot.
        if (offset > 0.12f)
        {
            for (const auto& step : fixture.knob.getStepPoints())
                ASSERT_GE (step.getDistanceFrom (target), 0.125f);
        }

        fixture.mouse.click (fixture.knob, fixture.pixelOf (target));
        EXPECT_EQ (fixture.knob.getValue(), expected) << "offset " << offset;
    }
}

TEST (RotarySlider, FineKnobDotsSelectStepsOfTwenty)
{
    KnobOnDesktop fixture (KnobType::LargeFine);

    // On the fine knob the last dot selects 240 and dot 6 selects 120, steps of twenty.
    fixture.mouse.click (fixture.knob, fixture.pixelOf (fixture.knob.getStepPoints().back()));
    EXPECT_EQ (fixture.knob.getValue(), 240.0);

    fixture.mouse.click (fixture.knob, fixture.pixelOf (fixture.knob.getStepPoints()[6]));
    EXPECT_EQ (fixture.knob.getValue(), 120.0);
}

TEST (RotarySlider, DragEndingOnADotDoesNotJump)
{
    KnobOnDesktop fixture (KnobType::Small6);
    const auto centre = fixture.pixelOf ({ 0.5f, 0.5f });
    const auto firstDot = fixture.pixelOf (fixture.knob.getStepPoints()[0]);

    // Move before press, so the knob sees the pointer arrive before the press.
    fixture.mouse.move (fixture.knob, centre);
    fixture.mouse.press (fixture.knob, centre);

    // Four drag steps: a quarter, half, three quarters and all of the way to the first dot.
    for (float t = 0.25f; t <= 1.0f; t += 0.25f)
        fixture.mouse.drag (fixture.knob, centre + (firstDot - centre) * t);

    // Read before release: ending the drag on a dot must keep this value, not jump to that dot's
    // step.
    const auto draggedValue = fixture.knob.getValue();
    fixture.mouse.release (fixture.knob, firstDot);

    // The drag must have moved the value, or the equality below would prove nothing.
    EXPECT_GT (draggedValue, 0.0);
    EXPECT_EQ (fixture.knob.getValue(), draggedValue);
}

TEST (RotarySlider, ValueTextFollowsItsDisplayTable)
{
    struct Case
    {
        ValueDisplay display;
        double value;
        juce::String expected;
    };

    // A value past the table's end gives empty text, an empty unit still leaves the trailing space
    // ("2 "), and the tooltip always equals the value text.
    const Case cases[] {
        { { 0, 0, "Hz", { 16.0f, 21.0f } }, 0.0, "16 Hz" },  { { 0, 0, "ms", { 0.2f, 0.75f } }, 0.0, "0.2 ms" },
        { { 0, 0, "ms", { 0.2f, 0.75f } }, 1.0, "0.75 ms" }, { { 1, 0, "dB", { -3.0f, -2.5f } }, 1.0, "-2.5 dB" },
        { { 0, 0, ": 1", { 1.25f } }, 0.0, "1.25 : 1" },     { { 2, 0, "dB", { -35.0f } }, 0.0, "-35.00 dB" },
        { { 0, 0, {}, { 1.0f, 2.0f } }, 1.0, "2 " },         { { 0, 0, "Hz", { 16.0f, 21.0f } }, 2.0, {} },
        { { 0, 1, "Hz", { 16.0f, 21.0f } }, 0.0, {} },
    };

    for (const auto& c : cases)
    {
        KnobFixture fixture (KnobType::Small6, c.display);
        fixture.knob.setValue (c.value);
        EXPECT_EQ (fixture.knob.getValueText(), c.expected);
        EXPECT_EQ (fixture.knob.getTooltip(), c.expected);
    }
}

TEST (RotarySlider, ValuePastTheKindsRangeHasNoText)
{
    ValueDisplay display { 0, 0, "Hz", { 1, 2, 3, 4, 5, 6, 7, 8 } };
    KnobFixture fixture (KnobType::Small6, display);
    // The range is widened past what the Small6 kind allows: value 5 reads table entry 6, but
    // value 6 has no text although the table has an entry for it. The control value still reports
    // 6 and the id stays 21.
    fixture.knob.setRange (0.0, 7.0, 1.0);

    fixture.knob.setValue (5.0);
    EXPECT_EQ (fixture.knob.getValueText(), "6 Hz");
    fixture.knob.setValue (6.0);
    EXPECT_EQ (fixture.knob.getValueText(), "");
    EXPECT_EQ (fixture.knob.getControlValue(), 6);
    EXPECT_EQ (fixture.knob.getControlId(), 21);
}

TEST (RotarySlider, KnobsOfOneKindShareTheirFilmstripAndPaintItsFrames)
{
    PvnLookAndFeel lookAndFeel;
    // No filmstrip argument, so each knob takes its kind's own filmstrip.
    PvnRotarySlider first (KnobType::Small6, 11, &lookAndFeel, {});
    PvnRotarySlider second (KnobType::Small6, 12, &lookAndFeel, {});

    ASSERT_TRUE (first.getFilmstrip().getFrame (3).isValid());
    // Equal pixel-data pointers show the two knobs share one decoded frame rather than each
    // holding its own.
    EXPECT_EQ (first.getFilmstrip().getFrame (3).getPixelData(), second.getFilmstrip().getFrame (3).getPixelData());

    // Painted as the editor paints it, through the look-and-feel given, the knob is its frame.
    first.setRange (0.0, first.getGeometry().getMaxValue(), 1.0);
    first.setValue (3.0);
    const auto frame = first.getFilmstrip().getFrame (first.getFrameIndex());
    // Bounds equal to the frame's size draw it unscaled, so the painted knob can be compared with
    // the frame pixel by pixel.
    first.setBounds (frame.getBounds());
    const auto shown = TestImages::paint (first);

    for (int y = 0; y < frame.getHeight(); ++y)
        for (int x = 0; x < frame.getWidth(); ++x)
            ASSERT_TRUE (TestImages::near (shown.getPixelAt (x, y), frame.getPixelAt (x, y))) << x << ", " << y;
}
