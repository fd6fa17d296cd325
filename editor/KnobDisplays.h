#pragma once

#include "controls/ValueDisplay.h"

#include <vector>

/** What each knob of the front panel reads as text: its printed scale values and unit. */
class KnobDisplays
{
public:
    /** The display of a knob's parameter ("11" to "21"); an empty display for any other. */
    static ValueDisplay forParameter (int parameter);

    /** The "Threshold" scale: 256 entries, -35 dB at 0, 0 dB at 127 and +20 dB at 255. */
    static std::vector<float> makeThresholdLabels();

private:
    static std::vector<float> makeSteps (float first, float step, int count);
};
