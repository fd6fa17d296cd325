// The panel picture drawn smaller than its pixels keeps fine printing instead of skipping it.

#include "editor/SmoothImageComponent.h"

#include <gtest/gtest.h>

namespace
{
/** White lines one pixel wide every fourth column, on black: a quarter of the area is lit. */
juce::Image finePrinting (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);

    for (int x = 0; x < width; x += 4)
        image.clear ({ x, 0, 1, height }, juce::Colours::white);

    return image;
}
} // namespace

TEST (SmoothImageComponent, AveragesEveryPixelWhenDrawnAtAQuarter)
{
    const auto scaled = SmoothImageComponent::scaleDown (finePrinting (400, 200), 100, 50);

    ASSERT_EQ (scaled.getWidth(), 100);
    ASSERT_EQ (scaled.getHeight(), 50);

    for (const auto x : { 0, 1, 37, 99 })
        EXPECT_NEAR (scaled.getPixelAt (x, 25).getBrightness(), 0.25f, 0.03f) << "column " << x;
}

TEST (SmoothImageComponent, DrawsThePictureAtTheSizeOfThePixelsItCovers)
{
    const auto picture = finePrinting (400, 200);
    EXPECT_EQ (SmoothImageComponent::scaleDown (picture, 400, 200), picture);
    EXPECT_EQ (SmoothImageComponent::scaleDown (picture, 300, 150).getWidth(), 300);

    SmoothImageComponent component;
    component.setImage (picture, juce::RectanglePlacement::stretchToFit);
    component.setBounds (0, 0, 100, 50);

    const auto drawn = component.createComponentSnapshot (component.getLocalBounds());
    EXPECT_NEAR (drawn.getPixelAt (50, 25).getBrightness(), 0.25f, 0.03f);
}
