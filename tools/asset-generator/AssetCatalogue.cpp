/*
 * Builds the list of embedded files, each paired with the function that draws or writes it;
 * nothing is drawn until a caller invokes that function. Panel pictures are listed once per
 * artwork set: the full-size drawing is made once and cached, and the smaller sets scale it frame
 * by frame through ArtworkSets. A filmstrip also adds a frame pack per set, which drawPngPictures
 * cuts back into separate frames. all builds the list on its first call: panel pictures first,
 * then the fixed-size ones that no set scales.
 */
#include "AssetCatalogue.h"

#include "ArtworkSets.h"
#include "ButtonPainter.h"
#include "IconPainter.h"
#include "KnobPainter.h"
#include "LedPainter.h"
#include "PanelPainter.h"
#include "SpinnerPainter.h"
#include "controls/KnobGeometry.h"
#include "controls/PanelArtwork.h"
#include "editor/PanelLayout.h"

#include <memory>

namespace
{
using Direction = IconPainter::Direction;
using ButtonState = ButtonPainter::State;
using Assets = std::vector<AssetCatalogue::Asset>;

// A PNG entry: only drawImage is set, and packedFrames stays 0.
AssetCatalogue::Asset png (const char* fileName, std::function<juce::Image()> draw)
{
    return { fileName, std::move (draw), {} };
}

// A text entry: only writeText is set, so isImage is false.
AssetCatalogue::Asset svg (const char* fileName, std::function<juce::String()> write)
{
    return { fileName, {}, std::move (write) };
}

/** A picture the panel draws, in every set: drawn once at full size, then scaled frame by frame.
    A filmstrip of several frames is a frame pack in every set; the full-size set also keeps the
    catalogue's whole strip. */
void addPanelPicture (Assets& assets, const char* fileName, juce::Point<int> frame, int numFrames,
                      std::function<juce::Image()> draw)
{
    // Every set's entry, and every copy of it, shares this image. An invalid image means it is not
    // drawn yet, so the first call from any set draws the full-size picture and later calls reuse
    // it.
    auto fullSize = std::make_shared<juce::Image>();
    auto drawOnce = [fullSize, draw = std::move (draw)]
    {
        if (!fullSize->isValid())
            *fullSize = draw();

        return *fullSize;
    };

    for (const auto set : PanelArtwork::setPercents)
    {
        const auto name = ArtworkSets::getFileName (fileName, set);
        std::function<juce::Image()> drawForSet = drawOnce;

        // Other sets scale the cached full-size strip, using this picture's frame size.
        if (set != PanelArtwork::fullSizeSet)
            drawForSet = [drawOnce, frame, set]
            {
                return ArtworkSets::scale (drawOnce(), frame, set);
            };

        // The full-size set always keeps the plain file, which for a filmstrip is the whole strip;
        // other sets keep it only for single pictures.
        if (set == PanelArtwork::fullSizeSet || numFrames == 1)
            assets.push_back ({ name, drawForSet, {} });

        // A filmstrip also becomes a frame pack in every set, with its extension replaced:
        // knob18.png gives knob18.frames in the full-size set and knob18_100.frames for 100.
        if (numFrames > 1)
            assets.push_back ({ name.upToLastOccurrenceOf (".", false, false) + ".frames", drawForSet, {}, numFrames });
    }
}

void addKnob (Assets& assets, const char* fileName, KnobType type)
{
    const auto& geometry = KnobGeometry::of (type);
    addPanelPicture (assets, fileName, { geometry.frameWidth, geometry.frameHeight }, geometry.numFrames,
                     [type] { return KnobPainter::drawStrip (type); });
}

void addButton (Assets& assets, const char* fileName, ButtonState state, bool big)
{
    // Big buttons are the square ones on a 350 pixel canvas; small ones are round on a 150 pixel
    // canvas.
    const auto size = big ? 350 : 150;
    addPanelPicture (
        assets, fileName, { size, size }, 1,
        [=] { return big ? ButtonPainter::drawSquare (size, state) : ButtonPainter::drawRound (size, state); });
}

void addLed (Assets& assets, const char* fileName, LedPainter::State state)
{
    addPanelPicture (assets, fileName, { 60, 60 }, 1, [state] { return LedPainter::draw (state); });
}

/** Every picture the panel draws, in every set. */
Assets makePanelPictures()
{
    Assets assets;
    // The background is a single frame the size of the layout grid.
    addPanelPicture (assets, "background.png", { PanelLayout::gridWidth, PanelLayout::gridHeight }, 1,
                     [] { return PanelPainter::drawBackground(); });
    addKnob (assets, "knob15-4.png", KnobType::Small4);
    addKnob (assets, "knob15-6.png", KnobType::Small6);
    addKnob (assets, "knob15-8.png", KnobType::Small8);
    addKnob (assets, "knob18-mkp.png", KnobType::LargeMakeup);
    addKnob (assets, "knob18-gain.png", KnobType::LargeGain);
    addKnob (assets, "knob18.png", KnobType::LargeFine);
    addButton (assets, "button_01-off.png", ButtonState::off, false);
    addButton (assets, "button_02-down.png", ButtonState::down, false);
    addButton (assets, "button_03-on.png", ButtonState::on, false);
    addButton (assets, "button_04-on-blue.png", ButtonState::onBlue, false);
    addButton (assets, "button-big_01-off.png", ButtonState::off, true);
    addButton (assets, "button-big_02-down.png", ButtonState::down, true);
    addButton (assets, "button-big_03-on.png", ButtonState::on, true);
    addLed (assets, "led OFF.png", LedPainter::State::off);
    addLed (assets, "led ON.png", LedPainter::State::red);
    addLed (assets, "led ON blue.png", LedPainter::State::blue);
    addPanelPicture (assets, "loading-double-ring-512.png", { SpinnerPainter::frameSize, SpinnerPainter::frameSize },
                     SpinnerPainter::numFrames, [] { return SpinnerPainter::drawStrip(); });
    return assets;
}

// The grey shared by the grey arrow icons.
const juce::Colour lightGrey { 0xffdedede };
} // namespace

std::vector<juce::Image> AssetCatalogue::Asset::drawPngPictures() const
{
    const auto picture = drawImage();

    // A single PNG yields just its picture.
    if (packedFrames == 0)
        return { picture };

    std::vector<juce::Image> frames;
    // Frames share the strip's height equally, taken from the top: a 480 pixel strip packed as 8
    // frames gives eight 60 pixel clips.
    const auto frameHeight = picture.getHeight() / packedFrames;

    for (int k = 0; k < packedFrames; ++k)
        frames.push_back (picture.getClippedImage ({ 0, k * frameHeight, picture.getWidth(), frameHeight }));

    return frames;
}

const std::vector<AssetCatalogue::Asset>& AssetCatalogue::all()
{
    // Built once, on the first call; later calls return the same vector. C++ runs this
    // initialisation only once, even when several threads call at the same time.
    static const std::vector<Asset> assets = []
    {
        auto all = makePanelPictures();
        const auto others = makeUnusedPictures();
        all.insert (all.end(), others.begin(), others.end());
        return all;
    }();
    return assets;
}

std::vector<AssetCatalogue::Asset> AssetCatalogue::makeUnusedPictures()
{
    // These are drawn at fixed sizes and added once each, with no set versions.
    return {
        svg ("folder-solid.svg", [] { return IconPainter::folderSvg(); }),
        png ("dropdown_01-normal.png",
             [] { return IconPainter::drawDropDownBar (272, 48, juce::Colours::black, Direction::down); }),
        png ("dropdown_02-hover.png",
             [] { return IconPainter::drawDropDownBar (272, 48, juce::Colour (0xff4d4d4d), Direction::down); }),
        png ("dropdown_03-open.png",
             [] { return IconPainter::drawDropDownBar (272, 48, juce::Colours::black, Direction::right); }),
        png ("01-normal.png", [] { return IconPainter::drawBar (272, 48, juce::Colour (0xff4d4d4d)); }),
        png ("02-hover.png", [] { return IconPainter::drawBar (272, 48, juce::Colour (0xff757575)); }),
        png ("icon_A.png", [] { return IconPainter::drawLetter (76, 80, "A"); }),
        png ("icon_B.png", [] { return IconPainter::drawLetter (76, 80, "B"); }),
        png ("icon_C.png", [] { return IconPainter::drawLetter (76, 80, "C"); }),
        png ("icon_D.png", [] { return IconPainter::drawLetter (76, 80, "D"); }),
        png ("icon_arrow.png", [] { return IconPainter::drawArrow (76, 80, juce::Colours::white, Direction::right); }),
        png ("icon_arrow_down.png",
             [] { return IconPainter::drawArrow (80, 76, juce::Colours::white, Direction::down); }),
        png ("icon_arrow_down_grey.png", [] { return IconPainter::drawArrow (80, 76, lightGrey, Direction::down); }),
        png ("icon_arrow_down_grey_small.png",
             [] { return IconPainter::drawArrow (76, 76, lightGrey, Direction::down); }),
        png ("icon_arrow_right_grey_small.png",
             [] { return IconPainter::drawArrow (76, 76, lightGrey, Direction::right); }),
    };
}
