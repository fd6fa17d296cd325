/*
 * Checks the embedded pictures against a hand-kept catalogue of each full-size picture's resource
 * name, file name, decoded size, alpha and frame height. For the first numPanelPictures rows it
 * also loads every scaled set through PanelArtwork and Filmstrip. It compares full-size filmstrip
 * frames with slices of the decoded strip, bit for bit. Each knob frame must light the dot
 * KnobGeometry places for it, and the last frame must print every dot. The folder icon is checked
 * separately as a vector drawable rendered onto a transparent canvas.
 */
#include "BinaryData.h"

#include "controls/Filmstrip.h"
#include "controls/KnobGeometry.h"
#include "controls/PanelArtwork.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// One catalogue row, describing the picture at full size. A height larger than frameHeight marks a
// vertical filmstrip: knob154_png is 1240 / 310 = 4 frames of 330 x 310.
struct Listed
{
    const char* identifier;
    const char* fileName;
    int width, height;
    bool alpha;
    int frameHeight;
};

// Row order matters: the first numPanelPictures rows are the ones checked in every set, so a new
// panel picture goes above the marker comment and numPanelPictures grows with it.
const Listed catalogue[] {
    { "background_png", "background.png", 5296, 776, false, 776 },
    { "knob154_png", "knob15-4.png", 330, 1240, true, 310 },
    { "knob156_png", "knob15-6.png", 330, 1860, true, 310 },
    { "knob158_png", "knob15-8.png", 330, 2480, true, 310 },
    { "knob18mkp_png", "knob18-mkp.png", 360, 4680, true, 360 },
    { "knob18gain_png", "knob18-gain.png", 360, 4680, true, 360 },
    { "knob18_png", "knob18.png", 360, 46080, true, 360 },
    { "button_01off_png", "button_01-off.png", 150, 150, true, 150 },
    { "button_02down_png", "button_02-down.png", 150, 150, true, 150 },
    { "button_03on_png", "button_03-on.png", 150, 150, true, 150 },
    { "button_04onblue_png", "button_04-on-blue.png", 150, 150, true, 150 },
    { "buttonbig_01off_png", "button-big_01-off.png", 350, 350, true, 350 },
    { "buttonbig_02down_png", "button-big_02-down.png", 350, 350, true, 350 },
    { "buttonbig_03on_png", "button-big_03-on.png", 350, 350, true, 350 },
    { "led_OFF_png", "led OFF.png", 60, 60, true, 60 },
    { "led_ON_png", "led ON.png", 60, 60, true, 60 },
    { "led_ON_blue_png", "led ON blue.png", 60, 60, true, 60 },
    { "loadingdoublering512_png", "loading-double-ring-512.png", 512, 18432, true, 512 },
    // Nothing draws the pictures from here on.
    { "dropdown_01normal_png", "dropdown_01-normal.png", 272, 48, false, 48 },
    { "dropdown_02hover_png", "dropdown_02-hover.png", 272, 48, false, 48 },
    { "dropdown_03open_png", "dropdown_03-open.png", 272, 48, false, 48 },
    { "_01normal_png", "01-normal.png", 272, 48, false, 48 },
    { "_02hover_png", "02-hover.png", 272, 48, false, 48 },
    { "icon_A_png", "icon_A.png", 76, 80, true, 80 },
    { "icon_B_png", "icon_B.png", 76, 80, true, 80 },
    { "icon_C_png", "icon_C.png", 76, 80, true, 80 },
    { "icon_D_png", "icon_D.png", 76, 80, true, 80 },
    { "icon_arrow_png", "icon_arrow.png", 76, 80, true, 80 },
    { "icon_arrow_down_png", "icon_arrow_down.png", 80, 76, true, 76 },
    { "icon_arrow_down_grey_png", "icon_arrow_down_grey.png", 80, 76, true, 76 },
    { "icon_arrow_down_grey_small_png", "icon_arrow_down_grey_small.png", 76, 76, true, 76 },
    { "icon_arrow_right_grey_small_png", "icon_arrow_right_grey_small.png", 76, 76, true, 76 },
};

/** The pictures the panel draws, which come in every set: the catalogue up to the spinner. */
constexpr size_t numPanelPictures = 18;

// A picture with a single frame has height equal to frameHeight, so only stacked frames make this
// true.
bool isFilmstrip (const Listed& listed) { return listed.height > listed.frameHeight; }

/** Whether two pictures have the same size, format and pixels, to the last bit. */
bool haveSamePixels (const juce::Image& a, const juce::Image& b)
{
    // Bounds and format are compared first, so the row comparisons below read the same number of
    // bytes from both images.
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);

    // Rows are compared through their own line pointers, so images with different line strides
    // still compare correctly; only the first width * pixelStride bytes of each row count.
    for (int y = 0; y < pa.height; ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), (size_t) (pa.width * pa.pixelStride)) != 0)
            return false;

    return true;
}

const KnobType allKnobTypes[] { KnobType::Small4,      KnobType::Small6,    KnobType::Small8,
                                KnobType::LargeMakeup, KnobType::LargeGain, KnobType::LargeFine };

bool isLitRed (juce::Colour c)
{
    // Thresholds are on 0 to 255 channels: nearly opaque, strongly red, and low in green and blue.
    return c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() < 120 && c.getBlue() < 120;
}

/** The centre of the glowing dot of a frame, normalised to the frame; none when no dot glows. */
std::optional<juce::Point<float>> litDotCentre (const juce::Image& frame)
{
    // Averages the centres of all lit pixels, then divides by the frame size, so the result lies
    // in 0 to 1 like the step points it is compared with.
    const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readOnly);
    juce::Point<double> sum;
    int count = 0;

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (isLitRed (pixels.getPixelColour (x, y)))
            {
                // Each pixel counts by its centre, so a single lit pixel at (0, 0) in a 10 x 10
                // frame gives (0.05, 0.05).
                sum += { x + 0.5, y + 0.5 };
                ++count;
            }

    // No lit pixel means no dot, and returning here also avoids dividing by a zero count.
    if (count == 0)
        return std::nullopt;

    return juce::Point<float> ((float) (sum.x / count / pixels.width), (float) (sum.y / count / pixels.height));
}

/** The dot a frame should light: position k for the stepped knobs (none at 0 for makeup),
    the dot nearest to the turned cap for the fine knob. */
int expectedLitDot (KnobType type, int frame)
{
    // Frame 0 of the makeup knob lights no dot; -1 tells the caller to expect none.
    if (type == KnobType::LargeMakeup && frame == 0)
        return -1;

    // The fine knob's frames are spread over the dots by rounding. Frame 64 gives 64 * 12 / 127 =
    // 6.05, so dot 6, and frame 127 gives dot 12.
    if (type == KnobType::LargeFine)
        return juce::roundToInt ((float) frame * 12.0f / 127.0f);

    return frame;
}
} // namespace

TEST (ImageAssets, EveryImageDecodesToItsListedGeometry)
{
    // Every panel picture in four smaller sets, and a frame pack of each filmstrip at full size.
    const auto numFilmstrips =
        std::count_if (std::begin (catalogue), std::begin (catalogue) + numPanelPictures, isFilmstrip);
    // With 32 catalogue rows, 18 panel pictures and 7 of them filmstrips, this is 32 + 1 + 72 + 7
    // = 112 resources. A picture added or dropped anywhere changes the count.
    ASSERT_EQ (BinaryData::namedResourceListSize,
               (int) (std::size (catalogue) + 1 + numPanelPictures * 4 + (size_t) numFilmstrips));

    for (const auto& listed : catalogue)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (listed.identifier, size);
        ASSERT_NE (data, nullptr) << listed.identifier;
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (listed.identifier), listed.fileName);

        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid()) << listed.identifier;
        EXPECT_EQ (image.getWidth(), listed.width) << listed.identifier;
        EXPECT_EQ (image.getHeight(), listed.height) << listed.identifier;
        EXPECT_EQ (image.hasAlphaChannel(), listed.alpha) << listed.identifier;
        // The strip must hold a whole number of frames, or Filmstrip's split would leave a partial
        // frame.
        EXPECT_EQ (image.getHeight() % listed.frameHeight, 0) << listed.identifier;
    }
}

TEST (ImageAssets, EverySetHoldsEveryPanelPictureWithAllItsFrames)
{
    for (const auto set : PanelArtwork::setPercents)
    {
        for (size_t i = 0; i < numPanelPictures; ++i)
        {
            const auto& fullSize = catalogue[i];
            SCOPED_TRACE (PanelArtwork::getResourceName (fullSize.identifier, set));
            const auto numFrames = fullSize.height / fullSize.frameHeight;
            std::vector<juce::Image> frames;
            juce::Rectangle<int> boundsUndecoded;

            // Single pictures come whole from PanelArtwork, while filmstrips are split by
            // Filmstrip. Either way, the bounds reported without decoding must equal each decoded
            // frame's bounds.
            if (numFrames == 1)
            {
                frames.push_back (PanelArtwork::load (fullSize.identifier, set));
                boundsUndecoded = PanelArtwork::getPictureBounds (fullSize.identifier, set);
            }
            else
            {
                const auto filmstrip = Filmstrip::ofPicture (fullSize.identifier, set);
                ASSERT_EQ (filmstrip.getNumFrames(), numFrames);
                boundsUndecoded = filmstrip.getFrameBounds();

                for (int k = 0; k < numFrames; ++k)
                    frames.push_back (filmstrip.getFrame (k));
            }

            // Frames keep their proportions to within the rounding of each side.
            const auto aspect = (float) fullSize.width / (float) fullSize.frameHeight;

            for (const auto& frame : frames)
            {
                ASSERT_TRUE (frame.isValid());
                EXPECT_EQ (frame.getBounds(), boundsUndecoded);
                // The tolerance allows one pixel of rounding on the width plus one on the height
                // scaled by aspect. For a 150 x 150 button that is 2 pixels; for a 330 x 310 knob
                // frame about 2.06.
                EXPECT_NEAR ((float) frame.getWidth(), (float) frame.getHeight() * aspect, 1.0f + aspect);
                EXPECT_EQ (frame.hasAlphaChannel(), fullSize.alpha);
            }
        }
    }
}

TEST (ImageAssets, FullSizeFramesAreTheCataloguesStripsFrameForFrame)
{
    for (size_t i = 0; i < numPanelPictures; ++i)
    {
        const auto& listed = catalogue[i];

        // Single pictures have no frames to compare, so only filmstrips are checked here.
        if (!isFilmstrip (listed))
            continue;

        SCOPED_TRACE (listed.identifier);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (listed.identifier, size);
        const auto strip = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        const auto filmstrip = Filmstrip::ofPicture (listed.identifier, PanelArtwork::fullSizeSet);
        ASSERT_EQ (filmstrip.getNumFrames(), listed.height / listed.frameHeight);

        // Frame k must equal rows k * frameHeight onwards of the decoded strip; for knob154_png,
        // frame 2 is rows 620 to 929.
        for (int k = 0; k < filmstrip.getNumFrames(); ++k)
            ASSERT_TRUE (haveSamePixels (
                filmstrip.getFrame (k),
                strip.getClippedImage ({ 0, k * listed.frameHeight, listed.width, listed.frameHeight })))
                << "frame " << k;
    }
}

TEST (ImageAssets, FolderIconIsAWhiteVectorGlyph)
{
    const auto drawable =
        juce::Drawable::createFromImageData (BinaryData::foldersolid_svg, (size_t) BinaryData::foldersolid_svgSize);
    ASSERT_NE (drawable, nullptr);

    // The canvas starts fully transparent, so a pure white pixel can only come from the glyph
    // itself.
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    EXPECT_EQ (image.getPixelAt (32, 36), juce::Colours::white);
}

TEST (ImageAssets, KnobStripsLightTheDotOfEachFrameOnItsClickTarget)
{
    for (const auto set : PanelArtwork::setPercents)
    {
        for (const auto type : allKnobTypes)
        {
            const auto& geometry = KnobGeometry::of (type);
            const auto filmstrip = geometry.loadFilmstrip (set);
            SCOPED_TRACE ("set " + std::to_string (set) + ", type " + std::to_string ((int) type));

            for (int frame = 0; frame < geometry.numFrames; ++frame)
            {
                const auto centre = litDotCentre (filmstrip.getFrame (frame));
                const auto dot = expectedLitDot (type, frame);

                // A frame that should light nothing must show no lit pixel at all.
                if (dot < 0)
                {
                    EXPECT_FALSE (centre.has_value()) << "frame " << frame;
                    continue;
                }

                ASSERT_TRUE (centre.has_value()) << "frame " << frame;
                // The glowing dot must sit within a quarter of the click radius of its step point,
                // in normalised frame coordinates.
                EXPECT_LT (centre->getDistanceFrom (geometry.getStepPoint (dot)), geometry.clickRadius * 0.25f)
                    << "frame " << frame;
            }
        }
    }
}

TEST (ImageAssets, KnobStripsPrintEveryStepDot)
{
    for (const auto set : PanelArtwork::setPercents)
    {
        for (const auto type : allKnobTypes)
        {
            const auto& geometry = KnobGeometry::of (type);
            // The last frame is used because every dot is expected to be printed there.
            const auto lastFrame = geometry.loadFilmstrip (set).getFrame (geometry.numFrames - 1);

            for (int dot = 0; dot < geometry.numDots; ++dot)
            {
                const auto point = geometry.getStepPoint (dot);
                // The normalised step point is scaled to pixels and truncated; alpha above 200
                // counts as a printed dot, and only the makeup knob's dot 0 must be absent.
                const auto pixel = lastFrame.getPixelAt ((int) (point.x * (float) lastFrame.getWidth()),
                                                         (int) (point.y * (float) lastFrame.getHeight()));
                const auto printed = pixel.getAlpha() > 200;
                EXPECT_EQ (printed, !(type == KnobType::LargeMakeup && dot == 0))
                    << "set " << set << ", type " << (int) type << ", dot " << dot;
            }
        }
    }
}
