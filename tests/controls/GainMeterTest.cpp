#include "TestImages.h"

#include "controls/KolvarGainMeter.h"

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

TEST (GainMeter, RisesAtOnceAndFallsOverTwoPaints)
{
    MeterFixture fixture;
    fixture.meter.setLevel (400);
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (7));

    fixture.meter.setLevel (100); // halfway is 250
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (4));
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (1));
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (1));

    fixture.meter.setLevel (100); // same as the target: nothing moves
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (1));

    fixture.meter.setLevel (60); // a small fall: the halfway level still lights the first pair
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (1));
    fixture.meter.setLevel (700); // a rise during a fall shows at once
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
        fixture.paintLamps();

    hub.join();
    fixture.paintLamps();
    fixture.paintLamps();
    EXPECT_EQ (fixture.paintLamps(), MeterFixture::expected (5));
}
