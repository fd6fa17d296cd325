#pragma once

#include <cstdint>
#include <map>
#include <string>

/** What an editor shows of the hub and its units, as the processor knows them: the units the hub
    lists, the unit this instance holds, has picked or waits for, and the overlay's status.

    The processor makes a new view whenever any of it changes and numbers it; an editor shows the
    newest view it has been given, whatever the order in which views reach it, so that an editor
    opened at any moment shows what an editor open all along shows. */
struct HardwareView
{
    /** The overlay's status. The first five are the status codes editors have always shown. */
    enum class Status
    {
        waitingForHub = 0,
        waitingForHardware = 1,
        hardwareDisconnected = 2,
        hardwareReclaimed = 3,
        hardwareUnreachable = 4,
        hardwareRemoved,
        hardwareInUse,            // the unit chosen is held by another client: claimed once it is free
        unitHeldByLostConnection, // the unit held before the link was lost: the hub may still give it to the
                                  // lost connection, and is waited for a while (waitSeconds)
        unitHeld                  // no overlay
    };

    std::map<std::string, uint8_t> units; // as the hub lists them: 1 available, 0 claimed by another client
    std::string target;                   // selected in the selector; empty: none
    Status status = Status::waitingForHub;
    uint32_t version = 0; // newer views have higher numbers
    int waitSeconds = 0;  // unitHeldByLostConnection: how long the unit is waited for at most
};
