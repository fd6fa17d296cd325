/*
 * Models a unit's gain reduction as a two-sine programme level against the unit's threshold and
 * ratio controls.
 */
#include "MeterModel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int hardBypass = 0;
constexpr int compressorBypass = 4;
constexpr int ratio = 19;
constexpr int threshold = 21;
constexpr double readingPerDecibel = 170.0;
constexpr double maxReading = 1200.0;
constexpr double twoPi = 6.283185307179586;

double getProgrammeLevel (double seconds)
{
    // -14 dB swung by ±6 and ±2 dB sines, so the level stays between -22 and -6 dB.
    return -14.0 + 6.0 * std::sin (twoPi * 0.37 * seconds) + 2.0 * std::sin (twoPi * 2.9 * seconds);
}
} // namespace

uint16_t computeMeterReading (const std::array<uint16_t, HubProtocol::numControls>& controls, double seconds)
{
    if (controls[hardBypass] != 0 || controls[compressorBypass] != 0)
        return 0;

    static constexpr double ratios[] = { 1.5, 2.0, 4.0, 10.0 };
    // Example: threshold 140 and ratio 1 at 0 s give a threshold of -18.04 dB and a level of -14
    // dB. The reduction is 4.04 × 0.5 = 2.02 dB, a reading of 343. Ratio positions above 3 act as
    // 10:1.
    const auto thresholdDb = -40.0 + 40.0 * std::min<int> (controls[threshold], 255) / 255.0;
    const auto slope = 1.0 - 1.0 / ratios[std::min<int> (controls[ratio], 3)];
    const auto reductionDb = std::max (0.0, getProgrammeLevel (seconds) - thresholdDb) * slope;
    // The reading is capped at 1200, about 7 dB of reduction.
    return static_cast<uint16_t> (std::lround (std::min (reductionDb * readingPerDecibel, maxReading)));
}
