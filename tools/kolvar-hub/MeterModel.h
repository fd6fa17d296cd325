#pragma once

#include "hub/HubProtocol.h"

#include <array>
#include <cstdint>

/** The gain-reduction reading a simulated unit reports as control 22.

    A programme level that drifts between about -22 and -6 dBFS meets the compressor set by the
    unit's threshold (control 21, positions 0 to 255 for -40 to 0 dB) and ratio (control 19,
    positions 0 to 3 for 1.5:1, 2:1, 4:1 and 10:1). The reading is the gain reduction at about
    170 per dB, the meter's scale; it is 0 while the unit or its compressor is bypassed.
*/
uint16_t computeMeterReading (const std::array<uint16_t, HubProtocol::numControls>& controls, double seconds);
