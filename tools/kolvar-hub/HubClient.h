#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

/** One client connected to the simulated hub, as the hub knows it. */
struct HubClient
{
    int id = 0; // numbered from 1 in order of connection
    std::string address;
    std::string name; // the registration name
    uint16_t clientId = 0;
    bool registered = false;
    std::string heldUnit;
    size_t framesReceived = 0;
    size_t bytesSkipped = 0;
    std::chrono::steady_clock::time_point connectedAt; // when the hub accepted the connection
};
