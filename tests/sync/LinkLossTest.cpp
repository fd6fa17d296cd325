// An instance whose link to the hub goes silent, as when a switch reboots or a cable is pulled,
// while the hub keeps the lost connection's unit until it notices that the connection has died:
// the unit the instance held stays its choice, is waited for, and is claimed again as soon as the
// hub lets it go.

#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/Polling.h"
#include "support/SilentLink.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
using Status = HardwareView::Status;

HubSimulator::Controls valuesOf (KolvarControlAudioProcessor& processor)
{
    HubSimulator::Controls values {};

    for (int id = 0; id < HubProtocol::numControls; ++id)
        values[size_t (id)] = uint16_t (*processor.getParameterTree().getRawParameterValue (juce::String (id)));

    return values;
}

/** An instance holding Kolvar-001 on a hub that keeps a gone client's unit until told to let it
    go. The hub sees a dead connection end when it next writes to it: a meter reading. */
struct LinkLossTest : public ::testing::Test
{
    LinkLossTest()
    {
        auto options = HubSimulator::onFreePort (2, 50.0);
        options.keepUnitsOfGoneClients = std::chrono::hours (1);
        hub = std::make_unique<HubSimulator> (options);
        hub->start();
        processor = std::make_unique<KolvarControlAudioProcessor> (hub->getPort(), withQuickDeliveryTimeout());
    }

    void SetUp() override
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state); // starts the link
        ASSERT_TRUE (hub->waitForRegisteredClients (1, 20s));
        processor->hardwareSelected ("Kolvar-001");
        ASSERT_TRUE (hub->waitUntil ([&] { return holdsValues(); }, 20s));
    }

    bool holdsValues()
    {
        const auto unit = hub->findUnit ("Kolvar-001");
        return unit && unit->holderName == processor->getRegistrationName() && unit->controls == valuesOf (*processor);
    }

    /** The link goes silent until the instance gives its connection up; then the hub reads
        again, sees that connection end, and keeps its unit. */
    void silenceTheLink()
    {
        hub->setReading (false);
        ASSERT_TRUE (changeUntilTheLinkIsLost (*processor));
        hub->setReading (true);
    }

    /** Waits until the instance's new connection has the hub's list. */
    bool waitForTheNewList()
    {
        return pollUntil ([&] { return processor->getAvailableHardware().size() == 2; }, 20s);
    }

    std::unique_ptr<HubSimulator> hub;
    std::unique_ptr<KolvarControlAudioProcessor> processor;
};
} // namespace

TEST_F (LinkLossTest, TheUnitHeldWhenTheLinkWentSilentIsWaitedForAndClaimedOnceTheHubLetsItGo)
{
    silenceTheLink();
    ASSERT_TRUE (waitForTheNewList());
    ASSERT_EQ (processor->getAvailableHardware().at ("Kolvar-001"), 0) << "the hub no longer keeps the unit";

    EXPECT_EQ (processor->getSelectedHardwareName(), "Kolvar-001");
    EXPECT_FALSE (processor->isHoldingHardware());
    const auto waiting = processor->getHardwareView();
    EXPECT_EQ (waiting.target, "Kolvar-001");
    EXPECT_EQ (waiting.status, Status::unitHeldByLostConnection);

    // The hub lets the dead connection go: the unit is claimed at once and gets every value.
    ASSERT_TRUE (hub->waitUntil ([&] { return hub->getClients().size() == 1; }, 20s)) << "the hub saw it end";
    hub->letGoneClientsGo();
    EXPECT_TRUE (hub->waitUntil ([&] { return holdsValues(); }, 20s));
    EXPECT_EQ (processor->getHardwareView().status, Status::unitHeld);
}

TEST_F (LinkLossTest, AUnitThatAnotherInstanceClaimsWhileItIsWaitedForIsTheirs)
{
    silenceTheLink();
    ASSERT_TRUE (waitForTheNewList());
    ASSERT_EQ (processor->getAvailableHardware().at ("Kolvar-001"), 0) << "the hub no longer keeps the unit";

    // Another instance takes the unit the hub kept for the dead connection.
    KolvarControlAudioProcessor other (hub->getPort());
    juce::MemoryBlock state;
    other.getStateInformation (state);
    ASSERT_TRUE (hub->waitForRegisteredClients (2, 20s));
    other.hardwareSelected ("Kolvar-001");
    ASSERT_TRUE (hub->waitForHolder ("Kolvar-001", other.getRegistrationName(), 20s));

    // Told so, the waiting instance lets its choice go, as for any unit another instance holds.
    ASSERT_TRUE (pollUntil ([&] { return processor->getSelectedHardwareName().empty(); }, 20s));
    EXPECT_EQ (processor->getHardwareView().status, Status::hardwareReclaimed);
    EXPECT_FALSE (processor->isHoldingHardware());
}
