// The product's own timings, end to end: an instance as a host makes it, with nothing shortened or
// stretched, and a knob turned step by step while the unit is held. Every step must reach the
// unit without waiting for anything but the link's short gathering window.

#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

TEST (DefaultTimings, AKnobTurnedStepByStepReachesTheUnitStepByStepAtOnce)
{
    HubSimulator hub (HubSimulator::onFreePort (1));
    hub.start();
    KolvarControlAudioProcessor processor (hub.getPort());
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    ASSERT_TRUE (hub.waitForRegisteredClients (1, 20s));
    processor.hardwareSelected ("Kolvar-001");
    ASSERT_TRUE (hub.waitForHolder ("Kolvar-001", processor.getRegistrationName(), 20s));

    // Each step is made once the one before has reached the unit, right after a write: it waits
    // for the gathering window, and for nothing else.
    auto* threshold = processor.getParameterTree().getParameter ("21");
    std::vector<std::chrono::steady_clock::duration> delays;

    for (int step = 0; step < 21; ++step)
    {
        const auto value = uint16_t (100 + step);
        const auto made = std::chrono::steady_clock::now();
        threshold->setValueNotifyingHost (threshold->convertTo0to1 (value));
        ASSERT_TRUE (hub.waitForControl ("Kolvar-001", 21, value, 20s));
        delays.push_back (std::chrono::steady_clock::now() - made);
    }

    std::nth_element (delays.begin(), delays.begin() + 10, delays.end());
    EXPECT_LT (delays[10], 250ms) << "the median step took "
                                  << std::chrono::duration_cast<std::chrono::milliseconds> (delays[10]).count()
                                  << " ms";
}
