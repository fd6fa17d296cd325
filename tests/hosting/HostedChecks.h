#pragma once

#include "HostedInstance.h"

#include <gtest/gtest.h>

#include <string>

// Steps and checks that the tests of hosted instances share.

/** The normalised value of a parameter at one of its positions. */
float normalised (int index, int position);

/** Noise, with the values that a careless copy or a conversion would change. */
juce::AudioBuffer<float> makeSignal (int numSamples);

bool isBitExact (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

/** Hands the instance a state that names the unit, as a restored session does, and waits until
    the hub says an instance holds it. */
::testing::AssertionResult holdUnit (HostedInstance& instance, const std::string& unit);
