#include "Lv2TestHost.h"
#include "editor/PanelLayout.h"
#include "editor/RecallSheet.h"
#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarParameterTable.h"
#include "support/FakeFileDialog.h"
#include "support/HubAddressSetting.h"
#include "support/Polling.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <memory>

namespace
{
const std::string pluginUri = KOLVAR_LV2_URI;

std::string parameterUri (int index)
{
    return pluginUri + ":param_" + (index < 10 ? "0" : "") + std::to_string (index);
}

/** Plug-ins loaded from the bundle read the hub's address from the settings file once, before a
    test could name another. Before any of them reads it, the settings point every instance of this
    program at a hub of its own, on a free port, which lives as long as the program. */
class OwnHub : public ::testing::Environment
{
public:
    void SetUp() override
    {
        hub = std::make_unique<HubSimulator> (HubSimulator::onFreePort (1));
        hub->start();
        storeHubAddress ("127.0.0.1:" + juce::String (hub->getPort()));
    }

    void TearDown() override { hub.reset(); }

    static inline std::unique_ptr<HubSimulator> hub;
};

const auto* const ownHub = ::testing::AddGlobalTestEnvironment (new OwnHub());

/** The number of the latest client the hub has accepted; 0 before the first. */
int latestClient (const HubSimulator& hub)
{
    int latest = 0;

    for (const auto& client : hub.getClients())
        latest = std::max (latest, client.id);

    return latest;
}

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

TEST (Lv2Bundle, ParameterUrisSortInIndexOrder)
{
    Lv2TestHost host (KOLVAR_LV2_BUNDLE, pluginUri);
    ASSERT_TRUE (host.foundPlugin());

    // Hosts that list parameters by URI show them in this (sorted) order.
    const auto parameters = host.getWritableParameters();
    ASSERT_EQ (parameters.size(), 22u);
    int index = 0;

    for (const auto& [uri, parameter] : parameters)
    {
        SCOPED_TRACE (uri);
        const auto& entry = KolvarParameterTable::entries[(size_t) index];
        EXPECT_EQ (uri, parameterUri (index));
        EXPECT_EQ (parameter.label, entry.name);
        EXPECT_EQ (parameter.minimum, 0.0f);
        EXPECT_EQ (parameter.maximum, (float) entry.maximum);
        EXPECT_EQ (parameter.defaultValue, (float) entry.defaultValue);
        ++index;
    }
}

TEST (Lv2Bundle, OffersNoPreset)
{
    Lv2TestHost host (KOLVAR_LV2_BUNDLE, pluginUri);
    ASSERT_TRUE (host.foundPlugin());

    // The one program stands for the instance's current values: published, it would be a preset
    // that does nothing when loaded.
    EXPECT_EQ (host.getPresetLabels(), std::vector<std::string> {});
}

TEST (Lv2Bundle, TurtleListsParametersInIndexOrder)
{
    const auto turtle = dspTurtle().loadFileAsString();
    int previous = -1;

    for (int i = 0; i < 22; ++i)
    {
        const auto position =
            turtle.indexOf ("plug:param_" + juce::String (i).paddedLeft ('0', 2) + "\n\ta lv2:Parameter");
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

TEST (Lv2Bundle, OpeningTheUiOfAFreshInstanceRegistersWithTheHub)
{
    auto& hub = *OwnHub::hub;
    const auto before = latestClient (hub);

    // Inserted and opened, as a user does, without the host ever asking for the state.
    Lv2TestHost host (KOLVAR_LV2_BUNDLE, pluginUri);
    ASSERT_TRUE (host.instantiate (48000.0, 256));
    ASSERT_TRUE (host.openUi()) << "the UI needs an X display";

    EXPECT_TRUE (hub.waitUntil (
        [&]
        {
            const auto clients = hub.getClients();
            return std::any_of (clients.begin(), clients.end(),
                                [&] (const HubSimulator::Client& c) { return c.id > before && c.registered; });
        },
        std::chrono::seconds (10)));
    host.closeUi();
}

TEST (Lv2Bundle, RecallSheetFromTheUiOfAnInstanceWaitingForItsHub)
{
    // Made before the plug-in's first file dialog; no hub answers at the address in the settings.
    FakeFileDialog dialog;
    Lv2TestHost host (KOLVAR_LV2_BUNDLE, pluginUri);
    ASSERT_TRUE (host.instantiate (48000.0, 256));

    const auto input = noise (2, 256);
    auto output = input;
    host.queueParameterChange (parameterUri (21), 60.0f);
    host.queueParameterChange (parameterUri (18), 8.0f);
    host.run (input, output);
    ASSERT_TRUE (host.openUi()) << "the UI needs an X display";

    // The button's centre in a window of the default size, 1324 x 194.
    const auto button = PanelLayout::toRelative (PanelLayout::recallSheetButton()).getCentre();
    ASSERT_TRUE (host.clickUi (juce::roundToInt (button.x * 1324.0f), juce::roundToInt (button.y * 194.0f)))
        << "no X test extension";

    juce::File text;
    EXPECT_TRUE (pollUntil (
        [&]
        {
            host.idleUi();
            text = RecallSheet::getTextFileFor (dialog.getLastAnswer());
            return dialog.getLastAnswer() != juce::File() && text.existsAsFile();
        },
        std::chrono::seconds (20)));

    const auto sheet = text.loadFileAsString();
    EXPECT_TRUE (sheet.contains ("  THRESHOLD     -18.40 dB   [60]")) << sheet;
    EXPECT_TRUE (sheet.contains ("  MAKEUP        4.0 dB      [8]")) << sheet;
    EXPECT_TRUE (dialog.getLastAnswer().existsAsFile());
    host.closeUi();
}
