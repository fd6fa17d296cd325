// Which picture set a window draws from, and pictures decoded once however many threads want them.

#include "controls/PanelArtwork.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Each pair is a physical width and the set expected for it. 993 and 994 pin the boundary between
// sets 75 and 100, and any width past 5296 stays on set 400.
TEST (PanelArtwork, AWindowDrawsFromTheSmallestSetCoveringItsPhysicalPixels)
{
    for (const auto& [physicalWidth, set] : std::vector<std::pair<float, int>> { { 500.0f, 75 },
                                                                                 { 993.0f, 75 },
                                                                                 { 994.0f, 100 },
                                                                                 { 1324.0f, 100 },
                                                                                 { 1324.0f * 1.25f, 150 },
                                                                                 { 1324.0f * 2.0f, 200 },
                                                                                 { 2649.0f, 400 },
                                                                                 { 5296.0f, 400 },
                                                                                 { 8000.0f, 400 } })
        EXPECT_EQ (PanelArtwork::chooseSet (physicalWidth), set) << physicalWidth << " pixels";
}

TEST (PanelArtwork, APictureWantedByManyThreadsAtOnceIsDecodedOnce)
{
    // Cached images are released first, so the four threads find no earlier decode and race on a
    // fresh one.
    juce::ImageCache::releaseUnusedImages();
    std::vector<juce::Image> pictures (4);
    std::vector<std::thread> threads;

    for (auto& picture : pictures)
        threads.emplace_back ([&picture] { picture = PanelArtwork::load ("background_png", 100); });

    for (auto& thread : threads)
        thread.join();

    for (const auto& picture : pictures)
    {
        ASSERT_TRUE (picture.isValid());
        // A shared pixel data pointer shows that every thread got the one decoded image, not equal
        // copies.
        EXPECT_EQ (picture.getPixelData(), pictures.front().getPixelData());
    }
}

TEST (PanelArtwork, AComponentNotYetOnScreenIsCountedAtTheScaleItWillBeShownAt)
{
    auto& desktop = juce::Desktop::getInstance();
    // The global scale is set to 2 here and reset at the end; the checks use EXPECT, so a failure
    // still reaches the reset.
    desktop.setGlobalScaleFactor (2.0f);

    juce::Component parent, child;
    parent.addAndMakeVisible (child);
    // Off screen and untransformed, the child counts at the same scale as no component at all.
    EXPECT_FLOAT_EQ (PanelArtwork::getPhysicalScale (&child), PanelArtwork::getPhysicalScale (nullptr));

    child.setTransform (juce::AffineTransform::scale (1.5f));
    EXPECT_FLOAT_EQ (PanelArtwork::getPhysicalScale (&child), 1.5f * PanelArtwork::getPhysicalScale (nullptr));

    // On the desktop, the desktop's scale counts once.
    parent.addToDesktop (0);
    // Once the parent is on the desktop, the child's 1.5 transform multiplies the desktop scale
    // once, not twice.
    EXPECT_FLOAT_EQ (PanelArtwork::getPhysicalScale (&child), 1.5f * PanelArtwork::getPhysicalScale (nullptr));
    parent.removeFromDesktop();

    desktop.setGlobalScaleFactor (1.0f);
}
