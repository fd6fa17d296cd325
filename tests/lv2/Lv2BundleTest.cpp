#include "Lv2TestHost.h"
#include "plugin/KolvarParameterTable.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

namespace
{
const std::string pluginUri = KOLVAR_LV2_URI;

std::string parameterUri (int index) { return pluginUri + ":param_" + std::to_string (index); }

juce::File dspTurtle() { return juce::File (KOLVAR_LV2_BUNDLE).getChildFile ("dsp.ttl"); }

std::vector<std::vector<float>> noise (int channels, int samples)
{
    juce::Random random (7);
    std::vector<std::vector<float>> result ((size_t) channels, std::vector<float> ((size_t) samples));
    for (auto& channel : result)
        for (auto& sample : channel)
            sample = random.nextFloat() * 2.0f - 1.0f;
    return result;
}

/** Values of the parameter tree inside the state the plug-in saved for the host. */
std::map<juce::String, float> savedParameterValues (Lv2TestHost& host)
{
    const auto state = host.saveState();
    const auto found = state.find (pluginUri + ":StateString");
    if (found == state.end())
        return {};

    juce::MemoryBlock blob;
    blob.fromBase64Encoding (found->second);
    const auto tree = juce::ValueTree::readFromData (blob.getData(), blob.getSize());

    std::map<juce::String, float> values;
    for (const auto& child : tree)
        values[child["id"].toString()] = (float) child["value"];
    return values;
}

float testValueFor (int index)
{
    const auto& entry = KolvarParameterTable::entries[(size_t) index];
    return (float) (entry.defaultValue == entry.maximum ? 0 : entry.maximum);
}
} // namespace

TEST (Lv2Bundle, DeclaresEveryParameterUnderItsOwnUri)
{
    Lv2TestHost host (KOLVAR_LV2_BUNDLE, pluginUri);
    ASSERT_TRUE (host.foundPlugin());

    const auto parameters = host.getWritableParameters();
    ASSERT_EQ (parameters.size(), 22u);

    for (int i = 0; i < 22; ++i)
    {
        SCOPED_TRACE (i);
        const auto found = parameters.find (parameterUri (i));
        ASSERT_NE (found, parameters.end());
        const auto& entry = KolvarParameterTable::entries[(size_t) i];
        EXPECT_EQ (found->second.label, entry.name);
        EXPECT_EQ (found->second.minimum, 0.0f);
        EXPECT_EQ (found->second.maximum, (float) entry.maximum);
        EXPECT_EQ (found->second.defaultValue, (float) entry.defaultValue);
    }
}

TEST (Lv2Bundle, TurtleListsParametersInIndexOrder)
{
    const auto turtle = dspTurtle().loadFileAsString();
    int previous = -1;

    for (int i = 0; i < 22; ++i)
    {
        const auto position = turtle.indexOf ("plug:param_" + juce::String (i) + "\n\ta lv2:Parameter");
        EXPECT_GT (position, previous) << "parameter " << i;
        previous = position;
    }
}

TEST (Lv2Bundle, HostSetsEachParameterOnItsOwnAndAudioPassesThrough)
{
    Lv2TestHost host (KOLVAR_LV2_BUNDLE, pluginUri);
    ASSERT_TRUE (host.foundPlugin());
    ASSERT_TRUE (host.instantiate (48000.0, 256));

    const auto input = noise (2, 256);
    auto output = noise (2, 256);
    host.run (input, output);
    EXPECT_EQ (output, input);

    for (int i = 0; i < 22; ++i)
    {
        SCOPED_TRACE (i);
        host.queueParameterChange (parameterUri (i), testValueFor (i));
        host.run (input, output);

        const auto values = savedParameterValues (host);
        ASSERT_EQ (values.size(), 22u);

        for (int j = 0; j < 22; ++j)
        {
            const auto& entry = KolvarParameterTable::entries[(size_t) j];
            const auto expected = j <= i ? testValueFor (j) : (float) entry.defaultValue;
            EXPECT_EQ (values.at (juce::String (j)), expected) << "parameter " << j;
        }
    }
}
