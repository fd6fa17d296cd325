#include "AssetCatalogue.h"

#include "ButtonPainter.h"
#include "IconPainter.h"
#include "KnobPainter.h"
#include "LedPainter.h"
#include "PanelPainter.h"
#include "PngEncoder.h"
#include "SpinnerPainter.h"

namespace
{
using Direction = IconPainter::Direction;
using ButtonState = ButtonPainter::State;

AssetCatalogue::Asset png (const char* fileName, std::function<juce::Image()> draw)
{
    return { fileName, std::move (draw), {} };
}

AssetCatalogue::Asset svg (const char* fileName, std::function<juce::String()> write)
{
    return { fileName, {}, std::move (write) };
}

const juce::Colour lightGrey { 0xffdedede };
} // namespace

juce::MemoryBlock AssetCatalogue::Asset::render() const
{
    if (isImage())
        return PngEncoder::encode (drawImage());

    const auto text = writeText();
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

const std::vector<AssetCatalogue::Asset>& AssetCatalogue::all()
{
    static const std::vector<Asset> assets {
        png ("background.png", [] { return PanelPainter::drawBackground(); }),
        png ("knob15-4.png", [] { return KnobPainter::drawStrip (KnobType::Small4); }),
        png ("knob15-6.png", [] { return KnobPainter::drawStrip (KnobType::Small6); }),
        png ("knob15-8.png", [] { return KnobPainter::drawStrip (KnobType::Small8); }),
        png ("knob18-mkp.png", [] { return KnobPainter::drawStrip (KnobType::LargeMakeup); }),
        png ("knob18-gain.png", [] { return KnobPainter::drawStrip (KnobType::LargeGain); }),
        png ("knob18.png", [] { return KnobPainter::drawStrip (KnobType::LargeFine); }),
        png ("button_01-off.png", [] { return ButtonPainter::drawRound (150, ButtonState::off); }),
        png ("button_02-down.png", [] { return ButtonPainter::drawRound (150, ButtonState::down); }),
        png ("button_03-on.png", [] { return ButtonPainter::drawRound (150, ButtonState::on); }),
        png ("button_04-on-blue.png", [] { return ButtonPainter::drawRound (150, ButtonState::onBlue); }),
        png ("button-big_01-off.png", [] { return ButtonPainter::drawSquare (350, ButtonState::off); }),
        png ("button-big_02-down.png", [] { return ButtonPainter::drawSquare (350, ButtonState::down); }),
        png ("button-big_03-on.png", [] { return ButtonPainter::drawSquare (350, ButtonState::on); }),
        png ("led OFF.png", [] { return LedPainter::draw (LedPainter::State::off); }),
        png ("led ON.png", [] { return LedPainter::draw (LedPainter::State::red); }),
        png ("led ON blue.png", [] { return LedPainter::draw (LedPainter::State::blue); }),
        png ("loading-double-ring-512.png", [] { return SpinnerPainter::drawStrip(); }),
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
    return assets;
}
