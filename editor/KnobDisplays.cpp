/*
 * Maps a knob's parameter number to the ValueDisplay that reads out its position. Each display is
 * built from a fixed list of scale values, from evenly spaced steps made by makeSteps, or from the
 * 256-entry threshold scale made by makeThresholdLabels.
 */
#include "editor/KnobDisplays.h"

#include <cmath>

namespace
{
constexpr float thresholdLow = -35.0f;
constexpr float thresholdHigh = 20.0f;
} // namespace

ValueDisplay KnobDisplays::forParameter (int parameter)
{
    // Shared by parameters 12 and 13, which print the same scale.
    const std::vector<float> filterFrequencies { 26.0f, 34.0f, 44.0f, 53.0f, 72.0f, 106.0f };

    switch (parameter)
    {
        case 11:
            return { 0, 0, "Hz", { 16.0f, 21.0f, 26.0f, 31.0f, 34.0f, 44.0f } };
        case 12:
        case 13:
            return { 0, 0, "Hz", filterFrequencies };
        case 14:
            // Thirteen steps of 0.5 starting at -3 give -3, -2.5 … +3.
            return { 1, 0, "dB", makeSteps (-3.0f, 0.5f, 13) };
        case 15:
            return { 0, 0, "Hz", { 85.0f, 100.0f, 125.0f, 200.0f } };
        case 16:
            return { 0, 0, "ms", { 0.2f, 0.75f, 3.0f, 10.0f, 20.0f, 30.0f } };
        case 17:
            return { 0, 0, "ms", { 5.0f, 15.0f, 30.0f, 50.0f, 100.0f, 300.0f } };
        case 18:
            return { 1, 0, "dB", makeSteps (0.0f, 0.5f, 13) };
        case 19:
            return { 0, 0, ": 1", { 1.25f, 1.5f, 2.0f, 4.0f } };
        case 20:
            return { 0, 0, {}, makeSteps (1.0f, 1.0f, 8) };
        case 21:
            return { 2, 0, "dB", makeThresholdLabels() };
        // Any parameter number outside 11 to 21 gets a default-constructed display.
        default:
            return {};
    }
}

std::vector<float> KnobDisplays::makeThresholdLabels()
{
    std::vector<float> labels;
    // 127 entries below 0 dB plus 129 from 0 dB up make the 256.
    labels.reserve (256);

    // The magnitude is rounded down below 0 dB and up above it, so both ends and 0 dB are exact.
    for (int i = 0; i < 127; ++i)
    {
        // t runs from -1 at index 0 up to just below 0. At index 1, t ≈ -0.9921, so 347.24 is
        // floored to 347 and the label is -34.7.
        const auto t = (float) ((double) i * (1.0 / 127.0) - 1.0);
        labels.push_back (-std::floor (t * thresholdLow * 10.0f) / 10.0f);
    }

    for (int i = 127; i < 256; ++i)
    {
        // t runs from 0 at index 127 to 1 at index 255. At 255, ceil (200) / 10 gives exactly +20.
        const auto t = (float) ((double) (i - 127) * (1.0 / 128.0));
        labels.push_back (std::ceil (t * thresholdHigh * 10.0f) / 10.0f);
    }

    return labels;
}

std::vector<float> KnobDisplays::makeSteps (float first, float step, int count)
{
    std::vector<float> values;

    for (int i = 0; i < count; ++i)
        values.push_back (first + step * (float) i);

    return values;
}
