// An instance and the hub simulator: the unit is kept in step through a hub that stalls.

#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace std::chrono_literals;

namespace
{
HubSimulator::Controls getIntegerValues (KolvarControlAudioProcessor& processor)
{
    HubSimulator::Controls values {};

    for (int id = 0; id < HubProtocol::numControls; ++id)
        values[size_t (id)] = uint16_t (*processor.getParameterTree().getRawParameterValue (juce::String (id)));

    return values;
}

bool holdsValues (const HubSimulator& hub, const HubSimulator::Controls& values)
{
    const auto unit = hub.findUnit ("Kolvar-001");
    return unit && unit->holder != 0 && unit->controls == values;
}
} // namespace

TEST (HubRecovery, AUnitThatMissedChangesWhileTheHubStalledEndsWithTheInstancesValues)
{
    HubSimulator hub (HubSimulator::onFreePort (1));
    std::atomic<int> controlsReceived { 0 };
    hub.setMessageObserver (
        [&] (int, const HubFrameReader::Message& message)
        {
            if (message.tag == "CTRL")
                ++controlsReceived;
        });
    hub.start();

    KolvarControlAudioProcessor processor (hub.getPort());
    juce::MemoryBlock state;
    processor.getStateInformation (state); // starts the link
    ASSERT_TRUE (hub.waitForRegisteredClients (1, 3s));
    processor.hardwareSelected ("Kolvar-001");
    ASSERT_TRUE (hub.waitUntil ([&] { return holdsValues (hub, getIntegerValues (processor)); }, 3s));

    // More changes than the system's buffers and the link's queue hold: the link must drop some.
    constexpr int numChanges = 100000;
    hub.setReading (false);
    const auto before = controlsReceived.load();

    for (int change = 0; change < numChanges; ++change)
    {
        auto* parameter = processor.getParameterTree().getParameter (juce::String (change % 22));
        const auto steps = int (parameter->getNormalisableRange().end) + 1;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (float ((change / 22 + 1) % steps)));
    }

    hub.setReading (true);
    const auto values = getIntegerValues (processor);
    EXPECT_TRUE (hub.waitUntil ([&] { return holdsValues (hub, values); }, 5s));

    EXPECT_LT (controlsReceived.load() - before, numChanges) << "some changes were dropped on the way";
}
