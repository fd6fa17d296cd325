#pragma once

#include "hub/HubProtocol.h"

#include <chrono>
#include <string>
#include <vector>

/** How a simulated hub is set up: where it listens, its units, and how often it sends meter readings. */
struct HubOptions
{
    std::string bindAddress { "127.0.0.1" };
    int port = HubProtocol::defaultPort; // 0 takes any free port
    std::vector<std::string> unitNames;
    double meterHz = 30.0;     // 0 sends no meter readings
    unsigned scrambleSeed = 0; // not 0: writes cut at random points, with garbage before frames
    /** How long a unit stays held, and listed as claimed, after its holder's connection has ended,
        as on a hub that is slow to notice a dead connection; 0 frees it at once. */
    std::chrono::milliseconds keepUnitsOfGoneClients { 0 };
};
