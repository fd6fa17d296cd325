#pragma once

#include <juce_core/juce_core.h>

/** Stores the hub address in the settings file of the test's temporary home, where every instance
    started afterwards reads it: those of this process, those of the LV2 bundle loaded into it, and
    those of hosts started with that home. */
void storeHubAddress (const juce::String& address);

/** A loopback address of this test process's own (127.0.x.y, never 127.0.0.1), for a hub that
    must listen on the hub's fixed port without meeting a hub that runs on this machine. */
juce::String getPrivateLoopbackAddress();
