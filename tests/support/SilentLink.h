#pragma once

#include "plugin/KolvarControlAudioProcessor.h"

#include <chrono>

// A link to the hub gone silent, as when a switch reboots or a cable is pulled: the hub stops
// reading, the instance's data waits, and the link gives its connection up.

/** Link timings that give up a connection over which nothing could be delivered for a second. */
HubLinkTimings withQuickDeliveryTimeout();

/** Turns the instance's threshold until its link, whose hub reads nothing, has given its
    connection up; false when that did not happen within the time-out. */
bool changeUntilTheLinkIsLost (KolvarControlAudioProcessor& processor,
                               std::chrono::milliseconds timeout = std::chrono::seconds (30));
