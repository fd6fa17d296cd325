// An instance and the hub simulator: the unit is kept in step through a hub that stalls.

#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
// Reads each control's parameter, using its id as the name, and truncates the raw value to the
// integer the unit stores.
HubSimulator::Controls getIntegerValues (KolvarControlAudioProcessor& processor)
{
    HubSimulator::Controls values {};

    for (int id = 0; id < HubProtocol::numControls; ++id)
        values[size_t (id)] = uint16_t (*processor.getParameterTree().getRawParameterValue (juce::String (id)));

    return values;
}

// The unit counts as in step only while some client holds it and all its controls equal the given
// values.
bool holdsValues (const HubSimulator& hub, const HubSimulator::Controls& values)
{
    const auto unit = hub.findUnit ("Kolvar-001");
    return unit && unit->holder != 0 && unit->controls == values;
}
} // namespace

TEST (HubRecovery, AUnitThatMissedChangesWhileTheHubStalledEndsWithTheInstancesValues)
{
    HubSimulator hub (HubSimulator::onFreePort (1));
    hub.start();

    KolvarControlAudioProcessor processor (hub.getPort());
    juce::MemoryBlock state;
    processor.getStateInformation (state); // starts the link
    ASSERT_TRUE (hub.waitForRegisteredClients (1, 20s));
    processor.hardwareSelected ("Kolvar-001");
    ASSERT_TRUE (hub.waitUntil ([&] { return holdsValues (hub, getIntegerValues (processor)); }, 20s));
    const auto holder = hub.findUnit ("Kolvar-001")->holder;
    const auto& link = processor.getHubLink();
    const auto setsBefore = link.getNumFullSetsWritten();

    // Changes go on until the link has had to refuse one for lack of room; that one is the last.
    hub.setReading (false);
    // With the hub no longer reading, written frames pile up until the link runs out of room and
    // refuses a change.
    int change = 0;

    for (auto refused = false; !refused && change < 10000000; ++change)
    {
        const auto refusedBefore = link.getNumControlsRefused();
        auto* parameter = processor.getParameterTree().getParameter (juce::String (change % 22));
        const auto steps = int (parameter->getNormalisableRange().end) + 1;
        // Changes walk the 22 parameters in turn, and each pass moves every value one step on,
        // wrapping past the top of its range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (float ((change / 22 + 1) % steps)));
        refused = link.getNumControlsRefused() > refusedBefore;
    }

    ASSERT_LT (change, 10000000) << "the link never ran out of room";

    hub.setReading (true);
    const auto values = getIntegerValues (processor);
    EXPECT_TRUE (hub.waitUntil ([&] { return holdsValues (hub, values); }, 10s));
    EXPECT_EQ (hub.findUnit ("Kolvar-001")->holder, holder) << "made good over the same connection";
    // A full set written after the stall shows that the unit was brought back in step by sending
    // every value.
    EXPECT_GT (link.getNumFullSetsWritten(), setsBefore);
}
