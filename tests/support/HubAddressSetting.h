#pragma once

#include <juce_core/juce_core.h>

/** Stores the hub address in the settings file of the test's temporary home, where every instance
    started afterwards reads it: those of this process, those of the LV2 bundle loaded into it, and
    those of hosts started with that home. */
void storeHubAddress (const juce::String& address);

/** A loopback address of this test process's own (127.77.x.y, never 127.0.0.1) on which the hub's
    fixed port is free now, for a hub that must listen there without meeting a hub that runs on
    this machine; empty when there is none. */
juce::String getPrivateLoopbackAddress();
