#pragma once

#include "HostedInstance.h"
#include "HostingEnvironment.h"

#include <gtest/gtest.h>

#include <string>

// Steps and checks that the tests of hosted instances share.

/** The normalised value of a parameter at one of its positions. */
float normalised (int index, int position);

/** Noise, with the values that a careless copy or a conversion would change. */
juce::AudioBuffer<float> makeSignal (int numSamples);

bool isBitExact (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

/** Hands the instance a state that names the unit, as a restored session does, and waits until
    the hub says an instance holds it. The instance is hosted by JUCE's host (HostedInstance) or by
    one of the test's own (Vst3DirectHost). */
template <typename Instance>
::testing::AssertionResult holdUnit (Instance& instance, const std::string& unit)
{
    auto state = instance.savePluginState();

    if (!state)
        return ::testing::AssertionFailure() << "the state the host saved holds none of the plug-in";

    state->unit = unit;
    instance.restorePluginState (*state);

    if (!HostingEnvironment::waitUntilHeld (unit))
        return ::testing::AssertionFailure() << unit << " was never held";

    return ::testing::AssertionSuccess();
}
