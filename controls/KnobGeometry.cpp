/*
 * Keeps one fixed geometry per knob kind and derives value ranges, frames and dot positions from
 * it.
 */
#include "controls/KnobGeometry.h"

#include <array>
#include <cmath>

namespace
{
constexpr float smallFirst = 3.7699113f;  // 216 degrees
constexpr float small8First = 2.5132742f; // 144 degrees
constexpr float smallSpacing = 0.62831855f;
constexpr float largeFirst = 2.6179938f; // 150 degrees
constexpr float largeSpacing = 0.34906587f;

// of() indexes this table by the enum's value, so entries must stay in KnobType order.
const std::array<KnobGeometry, 6> geometries { {
    { KnobType::Small4, 4, 330, 310, 1.0f, 4, smallFirst, smallSpacing, 0.397f, 0.12f, "knob154_png" },
    { KnobType::Small6, 6, 330, 310, 1.0f, 6, smallFirst, smallSpacing, 0.397f, 0.12f, "knob156_png" },
    { KnobType::Small8, 8, 330, 310, 1.0f, 8, small8First, smallSpacing, 0.397f, 0.12f, "knob158_png" },
    { KnobType::LargeMakeup, 13, 360, 360, 1.0f, 13, largeFirst, largeSpacing, 0.42f, 0.07f, "knob18mkp_png" },
    { KnobType::LargeGain, 13, 360, 360, 1.0f, 13, largeFirst, largeSpacing, 0.42f, 0.07f, "knob18gain_png" },
    { KnobType::LargeFine, 128, 360, 360, 0.5f, 13, largeFirst, largeSpacing, 0.42f, 0.07f, "knob18_png" },
} };
} // namespace

const KnobGeometry& KnobGeometry::of (KnobType knobType)
{
    // An out-of-range type is clamped to the nearest end of the table.
    const auto index = juce::jlimit (0, (int) geometries.size() - 1, (int) knobType);
    return geometries[(size_t) index];
}

// LargeFine: 128 / 0.5 - 1 = 255. Small4: 4 / 1 - 1 = 3.
int KnobGeometry::getMaxValue() const noexcept { return (int) ((float) numFrames / frameScale) - 1; }

int KnobGeometry::getDotValueStep() const noexcept
{
    // LargeFine: ceil (128 / 13) = 10, then / 0.5 = 20. Small kinds: ceil (n / n) = 1.
    return (int) (std::ceil ((float) numFrames / (float) numDots) / frameScale);
}

int KnobGeometry::getFrameForValue (double value) const noexcept
{
    // The frame scale maps values to frames: LargeFine value 255 gives floor (127.5) = 127, its
    // last frame.
    const auto frame = (int) std::floor ((double) frameScale * value);
    return juce::jlimit (0, numFrames - 1, frame);
}

float KnobGeometry::getDotAngle (int dotIndex) const noexcept { return (float) dotIndex * dotSpacing + firstDotAngle; }

juce::Point<float> KnobGeometry::getStepPoint (int dotIndex) const noexcept
{
    const auto angle = getDotAngle (dotIndex);
    // Scaling y by width / height keeps dots on a circle in a frame that is not square, such as
    // the small knobs' 330 x 310.
    const auto aspect = (float) frameWidth / (float) frameHeight;
    return { std::cos (angle) * dotRadius + 0.5f, std::sin (angle) * dotRadius * aspect + 0.5f };
}

Filmstrip KnobGeometry::loadFilmstrip (int artworkSet) const { return Filmstrip::ofPicture (pictureName, artworkSet); }
