#include "TestImages.h"

#include "controls/KolvarGainMeter.h"
#include "support/MessagePump.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
/** What one lamp shows: 'R' red, 'B' blue, '.' unlit. */
using Lamp = char;

/** What a lamp shows, from the average colour over its lens. */
Lamp classify (const juce::Image& image, juce::Point<float> centre)
{
    int red = 0, green = 0, blue = 0;
    const auto lens = juce::Rectangle<int> (20, 20).withCentre (centre.roundToInt());

    for (int y = lens.getY(); y < lens.getBottom(); ++y)
        for (int x = lens.getX(); x < lens.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            red += c.getRed();
            green += c.getGreen();
            blue += c.getBlue();
        }

    if (red > green + 40 * 400 && red > blue + 40 * 400)
        return 'R';

    if (blue > red + 40 * 400)
        return 'B';

    return '.';
}

/** A meter at design size, so that every lamp is its 60 x 60 image. */
struct MeterFixture
{
    explicit MeterFixture (juce::AudioParameterBool* parameter = nullptr)
        : meter (parameter)
    {
        meter.setSize (724, 476);
    }

    /** Paints once and reads the lamps, left arc then right arc, lowest threshold first. */
    std::string paintLamps()
    {
        const auto image = TestImages::paint (meter);
        std::string lamps;

        for (const auto mirrored : { false, true })
            for (const auto& spot : KolvarGainMeter::getLedSpots())
            {
                const auto x = (spot.x + 3.0f) / 181.0f * 724.0f;
                const auto y = (spot.y + 3.0f) / 119.0f * 476.0f;
                lamps.push_back (classify (image, { mirrored ? 724.0f - x : x, y }));
            }

        return lamps;
    }

    /** The lamps expected when the first `lit` pairs are lit in the given colour. */
    static std::string expected (int lit, Lamp colour = 'R')
    {
        const auto arc = std::string ((size_t) lit, colour) + std::string ((size_t) (12 - lit), '.');
        return arc + arc;
    }

    KolvarGainMeter meter;
};

/** A meter in a window of its own on the display, at design size, with a marker below it: what
    the display asks the window to paint, LED by LED. */
class MeterWindow : public juce::Component
{
public:
    explicit MeterWindow (juce::AudioParameterBool* expander = nullptr)
        : meter (expander)
    {
        setOpaque (true);
        addAndMakeVisible (meter);
        meter.setBounds (0, 0, 724, 476);
        setSize (724, 476 + marker.getHeight() * 2);

        // Away from the top-left corner, where the windows of other tests usually open.
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        setTopLeftPosition (screen.getRight() - getWidth() - 20, screen.getBottom() - getHeight() - 20);
        addToDesktop (0);
        setVisible (true);
    }

    ~MeterWindow() override { removeFromDesktop(); }

    /** Waits until the display shows the window and its paints are over: those its showing asks
        for may come only once the next paint has stirred the display's events, so it looks until
        two looks in a row find nothing painted. */
    void waitUntilShown()
    {
        auto* display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        const auto window = (::Window) getPeer()->getNativeHandle();
        EXPECT_TRUE (pumpMessagesUntil (
            [&]
            {
                XWindowAttributes attributes {};
                return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
            }));
        XCloseDisplay (display);

        for (int looks = 0, quiet = 0; quiet < 2; ++looks)
        {
            ASSERT_LT (looks, 50) << "the window never stopped painting";
            quiet = paintedSinceLastLook() == nothing ? quiet + 1 : 0;
        }
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        std::string lamps;

        for (const auto mirrored : { false, true })
            for (const auto& spot : KolvarGainMeter::getLedSpots())
            {
                const auto x = (spot.x + 3.0f) / 181.0f * 724.0f;
                const auto centre = juce::Point<float> (mirrored ? 724.0f - x : x, (spot.y + 3.0f) / 119.0f * 476.0f);
                lamps.push_back (
                    g.clipRegionIntersects ({ centre.roundToInt(), centre.roundToInt() + juce::Point (1, 1) }) ? 'P'
                                                                                                               : '.');
            }

        painted.push_back (lamps);
        markerPainted = markerPainted || g.clipRegionIntersects (marker);
    }

    /** The LEDs painted since the last look, once every repaint asked for before this call has
        been painted: a repaint of the marker is asked for after them and waited for. 'P' for a
        painted LED, '.' for one left alone, left arc then right arc, lowest threshold first. */
    std::string paintedSinceLastLook()
    {
        markerPainted = false;
        juce::MessageManager::callAsync ([this] { repaint (marker); });
        EXPECT_TRUE (pumpMessagesUntil ([this] { return markerPainted; })) << "the marker was never painted";

        std::string lamps (24, '.');

        for (const auto& paint : painted)
            for (size_t i = 0; i < lamps.size(); ++i)
                if (paint[i] == 'P')
                    lamps[i] = 'P';

        painted.clear();
        return lamps;
    }

    /** The lamps string with only these pairs (1 to 12) painted on both arcs. */
    static std::string pairs (int first, int last)
    {
        std::string arc (12, '.');

        for (auto pair = first; pair <= last; ++pair)
            arc[(size_t) pair - 1] = 'P';

        return arc + arc;
    }

    static inline const std::string nothing = std::string (24, '.');

    KolvarGainMeter meter;

private:
    const juce::Rectangle<int> marker { 0, 480, 4, 4 };
    std::vector<std::string> painted;
    bool markerPainted = false;
};
} // namespace

TEST (GainMeter, EachPairLightsFromItsThresholdOfTheScale)
{
    // The smallest reading that lights each pair, lowest first: the meter's printed scale.
    const int thresholds[] = { 51, 102, 153, 204, 255, 306, 357, 408, 510, 613, 817, 1021 };

    for (int pair = 0; pair < 12; ++pair)
    {
        for (const auto& [level, lit] : { std::pair { thresholds[pair] - 1, pair }, { thresholds[pair], pair + 1 } })
        {
            MeterFixture fixture;
            fixture.meter.setLevel (level);
            EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (lit)) << "level " << level;
        }
    }

    for (const auto level : { -100, 5000 })
    {
        MeterFixture fixture;
        fixture.meter.setLevel (level);
        EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (level < 0 ? 0 : 12)) << "level " << level;
    }

    MeterFixture untouched;
    EXPECT_EQ (untouched.paintLamps(), MeterFixture::expected (0));
}

TEST (GainMeter, RisesAtOnceAndFallsInTwoStepsWhileItsTimerRuns)
{
    MeterFixture fixture;
    auto& meter = fixture.meter;
    EXPECT_FALSE (meter.isFalling());

    meter.setLevel (400);
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (7));
    EXPECT_FALSE (meter.isFalling());

    meter.setLevel (100); // halfway is 250 at once, then 100
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (4));
    EXPECT_TRUE (meter.isFalling());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return !meter.isFalling(); }));
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (1));

    meter.setLevel (100); // same as the target: nothing moves
    meter.setLevel (60);  // a fall that darkens no LED: nothing to draw
    EXPECT_FALSE (meter.isFalling());
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (1));

    meter.setLevel (1021);
    meter.setLevel (0);
    ASSERT_TRUE (meter.isFalling());
    meter.setLevel (700); // a rise during a fall shows at once, and ends the fall
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (10));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return !meter.isFalling(); }));
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (10));
}

TEST (GainMeter, LampsAreBlueWhileTheExpanderIsOn)
{
    juce::AudioParameterBool expander ("5", "Expander Mode", true);
    MeterFixture fixture (&expander);
    fixture.meter.setLevel (400);
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (7, 'B'));

    expander = false;
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (7, 'R'));
}

TEST (GainMeter, TheExpanderSwitchRepaintsTheLitLedsInItsColour)
{
    juce::AudioParameterBool expander ("5", "Expander Mode", false);
    MeterWindow window (&expander);
    window.waitUntilShown();
    window.meter.setLevel (300);
    EXPECT_EQ (window.paintedSinceLastLook(), MeterWindow::pairs (1, 5));

    expander = true;
    EXPECT_EQ (window.paintedSinceLastLook(), MeterWindow::pairs (1, 5));
}

TEST (GainMeter, ReadingsFromAnotherThreadShow)
{
    MeterFixture fixture;
    std::thread hub (
        [&]
        {
            for (int level = 0; level <= 1021; level += 7)
                fixture.meter.setLevel (level);

            fixture.meter.setLevel (300);
        });

    for (int i = 0; i < 50; ++i)
    {
        pumpPendingMessages();
        fixture.paintLamps();
    }

    hub.join();
    ASSERT_TRUE (pumpPendingMessages()); // the last reading's update: a fall begins
    ASSERT_TRUE (pumpMessagesUntil ([&] { return !fixture.meter.isFalling(); }));
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (5));
}

TEST (GainMeter, PaintsOnlyTheLedsThatChangeAndNothingAtRest)
{
    MeterWindow window;
    auto& meter = window.meter;
    window.waitUntilShown();

    meter.setLevel (400);
    EXPECT_EQ (window.paintedSinceLastLook(), MeterWindow::pairs (1, 7));

    EXPECT_FALSE (meter.isFalling());
    EXPECT_EQ (window.paintedSinceLastLook(), MeterWindow::nothing) << "at rest";

    for (const auto level : { 380, 390, 360 }) // readings that light and darken no LED
    {
        meter.setLevel (level);
        EXPECT_FALSE (meter.isFalling()) << level;
        EXPECT_EQ (window.paintedSinceLastLook(), MeterWindow::nothing) << level;
    }

    meter.setLevel (450);
    EXPECT_EQ (window.paintedSinceLastLook(), MeterWindow::pairs (8, 8));

    meter.setLevel (100); // through 275 (five pairs) to 100 (one pair)
    EXPECT_TRUE (meter.isFalling());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return !meter.isFalling(); }));
    EXPECT_EQ (window.paintedSinceLastLook(), MeterWindow::pairs (2, 8));
    EXPECT_EQ (window.paintedSinceLastLook(), MeterWindow::nothing) << "after the fall";
}
