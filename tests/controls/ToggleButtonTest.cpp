/*
 * Tests the image switch: it paints its off, down or on image by state, and a press, release or
 * keyboard click counts only when the pointer lies on its round cap near the centre. SwitchFixture
 * gives each state image one solid colour, so the centre pixel tells which image is shown. It
 * counts clicks through the button listener and places the switch in a window so DesktopMouse can
 * send real gestures.
 */
#include "DesktopMouse.h"
#include "TestImages.h"

#include "controls/PvnToggleButton.h"

#include <gtest/gtest.h>

namespace
{
const auto offColour = juce::Colours::grey;
const auto downColour = juce::Colours::blue;
const auto onColour = juce::Colours::red;

/** A switch with one solid colour per state image, in a window on the desktop. */
struct SwitchFixture : juce::Button::Listener
{
    SwitchFixture()
    {
        // off, down and on are declared before button, so they are built before it and destroyed
        // after it.
        button.setImages (&off, &down, &on);
        button.addListener (this);
        window.setSize (200, 200);
        window.addAndMakeVisible (button);
        button.setBounds (25, 25, 150, 150);
    }

    // The listener is removed before the fixture's members are destroyed.
    ~SwitchFixture() override { button.removeListener (this); }

    void buttonClicked (juce::Button*) override { ++clicks; }

    // (75, 75) is the centre of the 150-pixel-square button.
    juce::Colour shownColour() { return TestImages::paint (button).getPixelAt (75, 75); }

    juce::Image off = TestImages::makeSolid (offColour);
    juce::Image down = TestImages::makeSolid (downColour);
    juce::Image on = TestImages::makeSolid (onColour);
    PvnToggleButton button { 7 };
    juce::Component window;
    DesktopMouse mouse { window };
    int clicks = 0;
};

// Distances are fractions of the 150-pixel size from the centre (75, 75): (75, 100) is 25 pixels
// away, about 0.167; (20, 20) is about 77.8 pixels away, about 0.52.
const juce::Point<float> insideCap { 75.0f, 100.0f }; // 0.167 from the centre
const juce::Point<float> nearCorner { 20.0f, 20.0f }; // 0.52 from the centre
} // namespace

TEST (ToggleButton, PressInsideTheCapShowsDownAndToggles)
{
    SwitchFixture fixture;
    EXPECT_EQ (fixture.button.getName(), "7");
    EXPECT_TRUE (TestImages::near (fixture.shownColour(), offColour));

    fixture.mouse.move (fixture.button, insideCap);
    fixture.mouse.press (fixture.button, insideCap);
    EXPECT_TRUE (TestImages::near (fixture.shownColour(), downColour));

    fixture.mouse.release (fixture.button, insideCap);
    EXPECT_TRUE (fixture.button.getToggleState());
    EXPECT_EQ (fixture.button.getControlValue(), 1);
    EXPECT_EQ (fixture.clicks, 1);
    EXPECT_TRUE (TestImages::near (fixture.shownColour(), onColour));
}

TEST (ToggleButton, PressOffTheCapNeitherShowsDownNorToggles)
{
    SwitchFixture fixture;

    fixture.mouse.move (fixture.button, nearCorner);
    fixture.mouse.press (fixture.button, nearCorner);
    // A press off the cap never shows the down image.
    EXPECT_TRUE (TestImages::near (fixture.shownColour(), offColour));

    fixture.mouse.release (fixture.button, nearCorner);
    EXPECT_FALSE (fixture.button.getToggleState());
    EXPECT_EQ (fixture.clicks, 0);
    EXPECT_FALSE (fixture.button.isDown());
}

TEST (ToggleButton, KeyboardClicksFollowTheSameRule)
{
    // The message Button::triggerClick posts for keyboard and accessibility clicks. Before any
    // hover the stored pointer position (0, 0) lies off the cap.
    constexpr int clickMessage = 0x2f3f4f99;
    SwitchFixture fixture;

    // The message goes straight to the button, as a keyboard click does. With no hover it is
    // refused; after the pointer moves over the cap, the same message toggles.
    fixture.button.handleCommandMessage (clickMessage);
    EXPECT_FALSE (fixture.button.getToggleState());

    fixture.mouse.move (fixture.button, insideCap);
    fixture.button.handleCommandMessage (clickMessage);
    EXPECT_TRUE (fixture.button.getToggleState());
}

TEST (ToggleButton, DrawsNothingWithoutItsOnOrDownImage)
{
    const auto solid = TestImages::makeSolid (offColour);

    // Each pair lacks the on image, the down image or both. Every case must leave all pixels
    // transparent, even though the off image is given.
    for (const auto& [down, on] : { std::pair<const juce::Image*, const juce::Image*> { nullptr, nullptr },
                                    { &solid, nullptr },
                                    { nullptr, &solid } })
    {
        PvnToggleButton button (3);
        button.setImages (&solid, down, on);
        button.setSize (38, 38);

        const auto image = TestImages::paint (button);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
    }
}
