#pragma once

#include "hub/HubProtocol.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

/** One simulated Kolvar unit, as the hub keeps it. */
struct HubUnit
{
    using Controls = std::array<uint16_t, HubProtocol::numControls>;

    /** A unit plugged in and free, with the values of the plug-in's defaults. */
    static HubUnit makeNew (const std::string& name);

    /** The values a new unit starts with, those of the plug-in's defaults. */
    static Controls getDefaultControls();

    std::string name;
    bool connected = true; // false while unplugged from the hub
    Controls controls {};
    int holder = 0; // id of the holding client, 0 when free
    uint16_t meterReading = 0;
    std::string holderName;                             // the holder's registration name, in copies handed out
    std::chrono::steady_clock::time_point keptUntil {}; // while its holder has gone: when it becomes free
};
