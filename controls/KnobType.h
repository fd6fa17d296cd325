#pragma once

/** The knob kinds of the front panel; each has its own filmstrip and step dots. */
enum class KnobType
{
    Small4 = 0,
    Small6 = 1,
    Small8 = 2,
    LargeMakeup = 3,
    LargeGain = 4,
    LargeFine = 5
};
