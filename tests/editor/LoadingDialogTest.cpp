// The waiting overlay: its spinner steps, its drawing and the clicks it takes.

#include "BinaryData.h"
#include "editor/PvnLoadingDialog.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour veil { 0xe6000000 };

bool isVeil (juce::Colour colour) { return colour.getARGB() == veil.getARGB(); }

/** The box round every pixel of the given rows that is not the plain veil. */
juce::Rectangle<int> drawnArea (const juce::Image& image, juce::Range<int> rows)
{
    juce::Rectangle<int> area;

    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (!isVeil (image.getPixelAt (x, y)))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                      : area.getUnion (juce::Rectangle<int> (x, y, 1, 1));

    return area;
}

/** Counts its calls at the overlay's own period, from its construction on. */
struct MarkerTimer : private juce::Timer
{
    MarkerTimer() { startTimer (PvnLoadingDialog::framePeriodMs); }
    ~MarkerTimer() override { stopTimer(); }

    void timerCallback() override { ++calls; }

    int calls = 0;
};

juce::Image paint (PvnLoadingDialog& overlay)
{
    juce::Image image (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
    juce::Graphics g (image);
    overlay.paint (g);
    return image;
}
} // namespace

TEST (LoadingDialog, ShowsEachStatusWithTheSpinnerTurningUntilHidden)
{
    PvnLoadingDialog overlay;
    overlay.setBounds (0, 0, 1324, 194);
    EXPECT_FALSE (overlay.isVisible());

    // Frames counted from the picture's header are the frames the picture holds: 36.
    const auto spinner = juce::ImageFileFormat::loadFrom (BinaryData::loadingdoublering512_png,
                                                          (size_t) BinaryData::loadingdoublering512_pngSize);
    EXPECT_EQ (overlay.getLastFrameIndex(), spinner.getHeight() / 512 - 1);
    EXPECT_EQ (overlay.getLastFrameIndex(), 35);

    // Shown, the spinner turns on its own.
    overlay.setStatusText ("Waiting for Hub");
    EXPECT_TRUE (overlay.isVisible());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return overlay.getFrameIndex() >= 2; }));
    const auto shortText = drawnArea (paint (overlay), { 71, 84 });

    // A second status replaces the text drawn; the spinner carries on from where it was.
    const auto frame = overlay.getFrameIndex();
    overlay.setStatusText ("Hardware has been reclaimed. Select another hardware connection.");
    EXPECT_GE (overlay.getFrameIndex(), frame);
    EXPECT_GT (drawnArea (paint (overlay), { 71, 84 }).getWidth(), shortText.getWidth() * 3);

    // Hidden, it stops: a timer of the same period started afterwards fires three times meanwhile.
    overlay.hideOverlay();
    EXPECT_FALSE (overlay.isVisible());
    const auto stoppedAt = overlay.getFrameIndex();
    MarkerTimer marker;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return marker.calls >= 3; }));
    EXPECT_EQ (overlay.getFrameIndex(), stoppedAt);
}

TEST (LoadingDialog, SpinnerTurnsOnceIn36Steps)
{
    PvnLoadingDialog overlay;

    for (int step = 0; step < 35; ++step)
        overlay.timerCallback();

    EXPECT_EQ (overlay.getFrameIndex(), 35);
    overlay.timerCallback();
    EXPECT_EQ (overlay.getFrameIndex(), 0);
}

TEST (LoadingDialog, DrawsTheSpinnerAndTheTextOnTheRingCentre)
{
    PvnLoadingDialog overlay;
    overlay.setBounds (0, 0, 1324, 194);
    overlay.setStatusText ("Hardware has been reclaimed. Select another hardware connection.");

    const auto image = paint (overlay);
    EXPECT_TRUE (isVeil (image.getPixelAt (5, 5)));
    EXPECT_TRUE (isVeil (image.getPixelAt (1300, 190)));

    // Text on rows 71 to 83 round the ring's centre (692, 77.6); the spinner fills (628, 13, 128, 128).
    const auto spinner = drawnArea (image, { 0, 71 }).getUnion (drawnArea (image, { 84, 194 }));
    EXPECT_FALSE (spinner.isEmpty());
    EXPECT_TRUE (juce::Rectangle<int> (628, 13, 128, 128).contains (spinner)) << spinner.toString();

    // The long text runs past the ring on both sides, centred on it.
    const auto text = drawnArea (image, { 71, 84 });
    EXPECT_LT (text.getX(), 628);
    EXPECT_GT (text.getRight(), 756);
    EXPECT_NEAR (text.getCentreX(), 692, 4);
}
