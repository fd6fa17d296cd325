/*
 * Helpers shared by the hosted tests: parameter positions as normalised values, a test signal and
 * a byte-wise buffer comparison.
 */
#include "HostedChecks.h"

#include "plugin/KolvarParameterTable.h"

#include <cstring>

float normalised (int index, int position)
{
    // Position over the table's maximum, e.g. position 5 of maximum 10 gives 0.5.
    return (float) position / (float) KolvarParameterTable::entries[(size_t) index].maximum;
}

juce::AudioBuffer<float> makeSignal (int numSamples)
{
    juce::AudioBuffer<float> signal (2, numSamples);
    juce::Random random (numSamples);
    const float special[] { 0.0f, -0.0f, 1.0e-40f, -1.0f, 1.0f, 3.0e38f, std::numeric_limits<float>::quiet_NaN() };

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            signal.setSample (channel, i, i % 10 < 7 ? special[i % 10] : random.nextFloat() * 2.0f - 1.0f);

    return signal;
}

bool isBitExact (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    // Compares bytes, not floats, so NaN matches NaN and -0 differs from 0.
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                         sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}
