// The editor draws from the picture set made for its size: it decodes that set alone, and of its
// filmstrips only the frames it shows, draws it unscaled, and looks like the full-size artwork
// scaled down to its size.

#include "BinaryData.h"
#include "ComponentSearch.h"
#include "EditorHarness.h"
#include "controls/PanelArtwork.h"
#include "controls/PngFile.h"
#include "editor/PanelLayout.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>

namespace
{
const char* const panelPictures[] { "background_png",       "knob154_png",         "knob156_png",
                                    "knob158_png",          "knob18mkp_png",       "knob18gain_png",
                                    "knob18_png",           "button_01off_png",    "button_02down_png",
                                    "button_03on_png",      "button_04onblue_png", "buttonbig_01off_png",
                                    "buttonbig_02down_png", "buttonbig_03on_png",  "led_OFF_png",
                                    "led_ON_png",           "led_ON_blue_png",     "loadingdoublering512_png" };

/** The sets are scaled with more care than drawing scales the full-size pictures, so single edge
    pixels differ by up to about 110 steps of 255. Blurred over three pixels, the two ways differ by
    at most about 65 over a control and 100 over the thin arcs of the smallest spinner; a knob frame
    that is one step off, a switch in another state or a picture of another size differs by 130 and
    more. */
constexpr int sameLookLimit = 110;

/** Which frames of a picture of a set the image cache holds: the picture's own frame 0 when it
    is decoded whole, or those of its frame pack that are decoded. */
std::set<int> decodedFrames (const juce::String& fullSizeName, int set)
{
    std::vector<const char*> keys;
    int size = 0;

    if (const auto* pack = PanelArtwork::findFramePack (fullSizeName, set, size))
        for (const auto png : PngFile::findFiles (pack, (size_t) size))
            keys.push_back (pack + png.getStart());
    else
        keys.push_back (
            BinaryData::getNamedResource (PanelArtwork::getResourceName (fullSizeName, set).toRawUTF8(), size));

    // Pictures decoded on the prefetch thread reach the cache once the message thread takes them.
    PanelArtwork::adoptPicturesDecodedElsewhere();
    std::set<int> decoded;

    for (size_t k = 0; k < keys.size(); ++k)
        if (juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) keys[k]).isValid())
            decoded.insert ((int) k);

    return decoded;
}

/** The frames the knobs show, by the full-size name of their filmstrip. */
std::map<juce::String, std::set<int>> framesShownByKnobs (juce::Component& editor)
{
    std::map<juce::String, std::set<int>> shown;

    for (auto* knob : ComponentSearch::findAll<PvnRotarySlider> (editor, [] (const auto&) { return true; }))
        shown[knob->getGeometry().pictureName].insert (knob->getFrameIndex());

    return shown;
}

EditorHarness::Opening openingAt (int set, bool holdingUnit)
{
    EditorHarness::Opening opening;
    opening.width = PanelArtwork::getWindowBounds (set).getWidth();
    opening.height = PanelArtwork::getWindowBounds (set).getHeight();

    if (holdingUnit)
    {
        opening.hardware = { { { "Kolvar-001", 1 } }, "Kolvar-001", HardwareView::Status::unitHeld };
    }

    return opening;
}

juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) });
        }

    return largest;
}

/** How far two pictures of one size are apart over an area: the largest difference of a colour
    channel, in steps of 255, as drawn and after blurring both over three pixels. */
struct Difference
{
    int drawn = 0;
    int blurred = 0;
};

Difference compare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    const auto blur = [area] (const juce::Image& image)
    {
        return image.getClippedImage (area).rescaled (juce::jmax (1, area.getWidth() / 3),
                                                      juce::jmax (1, area.getHeight() / 3),
                                                      juce::Graphics::highResamplingQuality);
    };

    return { largestChannelDifference (a.getClippedImage (area), b.getClippedImage (area)),
             largestChannelDifference (blur (a), blur (b)) };
}

/** Where the overlay draws its spinner. */
juce::Rectangle<int> spinnerArea (juce::Component& overlay)
{
    const auto width = (float) overlay.getWidth();
    const auto size = (int) (width * 128.0f / 1324.0f);
    const auto centre = juce::Point<float> (width * 30.0f / 1324.0f + width * 0.5f, (float) overlay.getHeight() * 0.4f);
    return juce::Rectangle<int> (size, size).withCentre (centre.toInt());
}

/** Knobs away from their first frame, switches lit in both colours and the meter lit. */
void setUpPanel (EditorHarness& harness)
{
    for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> { { "21", 150.0f },
                                                                                          { "14", 8.0f },
                                                                                          { "18", 4.0f },
                                                                                          { "16", 3.0f },
                                                                                          { "20", 5.0f },
                                                                                          { "15", 2.0f },
                                                                                          { "5", 1.0f },
                                                                                          { "1", 1.0f },
                                                                                          { "0", 1.0f } })
    {
        auto* parameter = harness.processor.getParameterTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    harness.editor->setGainMeterLevel (420);
}

/** The areas to compare: every control drawn from a picture, and the panel as a whole. */
std::vector<std::pair<juce::String, juce::Rectangle<int>>> areasOf (juce::Component& editor)
{
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> areas { { "panel", editor.getLocalBounds() } };

    for (auto* knob : ComponentSearch::findAll<PvnRotarySlider> (editor, [] (const auto&) { return true; }))
        areas.emplace_back ("knob " + juce::String (knob->getControlId()), knob->getBounds());

    for (auto* button : ComponentSearch::findAll<PvnToggleButton> (editor, [] (const auto&) { return true; }))
        areas.emplace_back ("switch " + juce::String (button->getControlId()), button->getBounds());

    areas.emplace_back ("meter", ComponentSearch::find<KolvarGainMeter> (editor)->getBounds());
    return areas;
}
} // namespace

TEST (EditorArtwork, DecodesOnlyThePicturesOfItsSizeAndTheFramesItShowsAndDrawsThemUnscaled)
{
    for (const auto set : PanelArtwork::setPercents)
    {
        SCOPED_TRACE ("window size " + std::to_string (set) + " %");
        juce::ImageCache::releaseUnusedImages();

        // A fresh instance: the overlay shows its spinner over the panel.
        EditorHarness harness (openingAt (set, false));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return harness.overlay().isVisible(); }));
        snapshot (*harness.editor);
        EXPECT_EQ (harness.editor->getArtworkSet(), set);

        for (const auto* picture : panelPictures)
            for (const auto other : PanelArtwork::setPercents)
                EXPECT_EQ (!decodedFrames (picture, other).empty(), other == set)
                    << picture << " of the " << other << " % set";

        // A filmstrip decodes a frame when it shows, in every set.
        for (const auto& [picture, frames] : framesShownByKnobs (*harness.editor))
            EXPECT_EQ (decodedFrames (picture, set), frames) << picture;

        for (auto* knob :
             ComponentSearch::findAll<PvnRotarySlider> (*harness.editor, [] (const auto&) { return true; }))
        {
            EXPECT_EQ (knob->getFilmstrip().getFrameBounds(), knob->getLocalBounds())
                << "knob " << knob->getControlId();
            EXPECT_EQ (knob->getFilmstrip().getNumFrames(), knob->getGeometry().numFrames)
                << "knob " << knob->getControlId();
        }

        for (const auto parameter : { 1, 0 })
            EXPECT_EQ (
                PanelArtwork::getPictureBounds (parameter == 0 ? "buttonbig_01off_png" : "button_01off_png", set),
                harness.button (parameter).getLocalBounds())
                << "switch " << parameter;

        EXPECT_EQ (PanelArtwork::getPictureBounds ("background_png", set), harness.editor->getLocalBounds());
    }
}

TEST (EditorArtwork, EverySizeLooksLikeTheFullSizeArtworkScaledDown)
{
    for (const auto set : PanelArtwork::setPercents)
    {
        if (set == PanelArtwork::fullSizeSet)
            continue;

        SCOPED_TRACE ("window size " + std::to_string (set) + " %");
        EditorHarness harness (openingAt (set, true));
        setUpPanel (harness);

        const auto ownSet = snapshot (*harness.editor);
        harness.overlay().setStatusText ("Waiting for Hub");
        const auto ownSpinner = snapshot (harness.overlay());
        harness.overlay().hideOverlay();

        harness.editor->useArtworkSet (PanelArtwork::fullSizeSet);
        const auto fullSize = snapshot (*harness.editor);
        harness.overlay().setStatusText ("Waiting for Hub");
        const auto fullSizeSpinner = snapshot (harness.overlay());

        Difference worst;

        for (const auto& [name, area] : areasOf (*harness.editor))
        {
            const auto difference = compare (ownSet, fullSize, area);
            EXPECT_LT (difference.blurred, sameLookLimit) << name;
            worst = { std::max (worst.drawn, difference.drawn), std::max (worst.blurred, difference.blurred) };
        }

        const auto spinner = compare (ownSpinner, fullSizeSpinner, spinnerArea (harness.overlay()));
        EXPECT_LT (spinner.blurred, sameLookLimit) << "spinner";

        std::cout << "  " << set << " %: largest difference " << worst.drawn << " of 255 (" << worst.blurred
                  << " blurred), spinner " << spinner.drawn << " (" << spinner.blurred << ")\n";
    }
}
