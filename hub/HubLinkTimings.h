#pragma once

#include "hub/LostUnitWait.h"

#include <chrono>

/** The time-outs, pauses and intervals of the hub link. The defaults are the product's, and
    hosts always get them; tests shorten or stretch them to see each one at work. */
struct HubLinkTimings
{
    /** How long one connection attempt may take. */
    std::chrono::milliseconds connectTimeout { 500 };
    /** The pause after a failed attempt before the next. */
    std::chrono::milliseconds pauseAfterFailedAttempt { 2000 };
    /** How often "PLUG" is sent again while the hub has not acknowledged it. */
    std::chrono::milliseconds registrationInterval { 5000 };
    /** How often "PING" is sent while there is nothing else to send. */
    std::chrono::milliseconds keepAliveInterval { 1000 };
    /** How long fewer than ten queued frames wait after a write, for others to join them. */
    std::chrono::microseconds gatheringWindow { 5000 };
    /** A connection over which nothing could be delivered for this long is lost. */
    std::chrono::milliseconds deliveryTimeout { 5000 };
    /** How long a unit that a lost connection may still hold is waited for. */
    LostUnitWait lostUnitWait;
    /** How long an instance that waits for a unit another client holds lets it stay free before
        claiming it: the holder, back from an outage, claims it again as soon as the hub lists it
        free, a message each way, well within a second even on a busy network. */
    std::chrono::milliseconds giveWayToHolder { 1000 };
};
