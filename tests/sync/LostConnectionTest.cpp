// What the hub may still do for a connection the instance has lost, against what another
// instance does: the instance's own unit is never given up for its lost connection's doing, and
// another instance's unit is never taken without the user.

#include "ScriptedHubSession.h"
#include "kolvar-hub/HubSimulator.h"
#include "support/HostStateBlob.h"
#include "support/LinkCutter.h"
#include "support/MessagePump.h"
#include "support/Polling.h"
#include "support/SilentLink.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
using Status = HardwareView::Status;
constexpr auto entry = &ScriptedHubSession::entry;

HubLinkTimings quickLinkWaitingAtLeast (std::chrono::milliseconds shortestWait)
{
    auto timings = withQuickDeliveryTimeout();
    timings.lostUnitWait.shortest = shortestWait;
    timings.lostUnitWait.margin = 0ms;
    return timings;
}

/** Instances on a hub; the first reaches it over a network that can be cut (LinkCutter). The
    hub frees the unit of a connection that ends. Every message the hub reads is noted. */
struct LostConnectionTest : public ::testing::Test
{
    LostConnectionTest()
    {
        hub = std::make_unique<HubSimulator> (HubSimulator::onFreePort (3, 50.0));
        hub->setMessageObserver (
            [this] (int client, const HubFrameReader::Message& message)
            {
                const std::lock_guard<std::mutex> held (lock);
                received.push_back ({ client, message.tag, message.name });
            });
        hub->start();
        network = std::make_unique<LinkCutter> ("127.0.0.1", hub->getPort());
    }

    /** An instance on the network that can be cut, or on the hub's own port. */
    std::unique_ptr<KolvarControlAudioProcessor> makeInstance (const HubLinkTimings& timings, bool overTheNetwork)
    {
        const auto port = overTheNetwork ? network->getPort() : hub->getPort();
        auto instance = std::make_unique<KolvarControlAudioProcessor> (port, timings);
        juce::MemoryBlock state;
        instance->getStateInformation (state); // starts the link
        return instance;
    }

    /** Waits, with the message queue running (the claim's waits end there), until the instance
        holds the unit; false when it never did. */
    bool holds (KolvarControlAudioProcessor& instance, const std::string& unit)
    {
        return pumpMessagesUntil (
            [&]
            {
                const auto found = hub->findUnit (unit);
                return found && found->holderName == instance.getRegistrationName() && instance.isHoldingHardware();
            },
            20s);
    }

    /** The network goes silent until the instance gives its connection up, which the hub keeps
        alive, with its unit; what happens meanwhile happens while the link is down. */
    void cutTheNetwork (KolvarControlAudioProcessor& instance, const std::function<void()>& meanwhile = {})
    {
        network->cut();
        ASSERT_TRUE (changeUntilTheLinkIsLost (instance));

        if (meanwhile)
            meanwhile();

        network->mend();
    }

    /** The claims of a unit the hub has read from any connection since `from`. */
    size_t claimsOf (const std::string& unit, size_t from = 0)
    {
        const std::lock_guard<std::mutex> held (lock);
        size_t count = 0;

        for (auto i = from; i < received.size(); ++i)
            count += (received[i].tag == "HATG" && received[i].name == unit) ? 1 : 0;

        return count;
    }

    size_t numReceived()
    {
        const std::lock_guard<std::mutex> held (lock);
        return received.size();
    }

    /** Moves the instance's threshold and waits until the hub has read the change: whatever the
        instance sent before has been read by then. */
    void sendMarker (KolvarControlAudioProcessor& instance)
    {
        auto* threshold = instance.getParameterTree().getParameter ("21");
        const auto value = ((int) threshold->convertFrom0to1 (threshold->getValue()) + 1) % 256;
        const auto before = numReceived();
        threshold->setValueNotifyingHost (threshold->convertTo0to1 ((float) value));
        ASSERT_TRUE (pollUntil (
            [&]
            {
                const std::lock_guard<std::mutex> held (lock);

                for (auto i = before; i < received.size(); ++i)
                    if (received[i].tag == "CTRL")
                        return true;

                return false;
            },
            20s));
    }

    struct Received
    {
        int client;
        std::string tag, name;
    };

    std::mutex lock; // made before the hub, gone after it: its thread notes into it until it stops
    std::vector<Received> received;
    std::unique_ptr<HubSimulator> hub;
    std::unique_ptr<LinkCutter> network;
};
} // namespace

TEST_F (LostConnectionTest, ARestoreOfItsOwnStateDuringTheOutageKeepsWaitingForTheUnit)
{
    auto instance = makeInstance (quickLinkWaitingAtLeast (1h), true);
    ASSERT_TRUE (hub->waitForRegisteredClients (1, 20s));
    instance->hardwareSelected ("Kolvar-001");
    ASSERT_TRUE (holds (*instance, "Kolvar-001"));
    const auto ownState = saveHostState (*instance);

    // While the link is down, the host restores the state the instance saved (an undo, a recall).
    cutTheNetwork (*instance, [&] { instance->setStateInformation (ownState.getData(), (int) ownState.getSize()); });

    ASSERT_TRUE (pollUntil ([&] { return instance->getAvailableHardware().size() == 3; }, 20s));
    ASSERT_EQ (instance->getAvailableHardware().at ("Kolvar-001"), 0)
        << "the hub still gives it to the lost connection";
    const auto waiting = instance->getHardwareView();
    EXPECT_EQ (waiting.target, "Kolvar-001");
    EXPECT_EQ (waiting.status, Status::unitHeldByLostConnection) << "gave up the unit it waits for";
    EXPECT_EQ (instance->getSelectedHardwareName(), "Kolvar-001") << "a session saved now would name no unit";

    // The hub notices the connection died and lets its unit go: claimed, with every value.
    network->endSilentConnections (false);
    EXPECT_TRUE (holds (*instance, "Kolvar-001"));
}

TEST_F (LostConnectionTest, AColleaguesClaimDuringTheOutageIsWaitedOutOnlyAWhileAndNeverTakenLater)
{
    auto instance = makeInstance (quickLinkWaitingAtLeast (1s), true);
    auto colleague = makeInstance (quickLinkWaitingAtLeast (1s), false);
    ASSERT_TRUE (hub->waitForRegisteredClients (2, 20s));
    instance->hardwareSelected ("Kolvar-001");
    ASSERT_TRUE (holds (*instance, "Kolvar-001"));

    // The link is cut; meanwhile a colleague claims the unit the hub keeps for the dead connection.
    cutTheNetwork (*instance,
                   [&]
                   {
                       colleague->hardwareSelected ("Kolvar-001");
                       ASSERT_TRUE (holds (*colleague, "Kolvar-001"));
                   });

    // The hub's list cannot tell the colleague from the lost connection: waited for, visibly.
    ASSERT_TRUE (pollUntil ([&] { return instance->isHubRegistered(); }, 20s));
    const auto waited =
        pollUntil ([&] { return instance->getHardwareView().status == Status::unitHeldByLostConnection; }, 20s);
    EXPECT_TRUE (waited);
    EXPECT_GE (instance->getHardwareView().waitSeconds, 1);

    // Then taken for the colleague's, as the hub never let it go (the wait ends on the message thread).
    EXPECT_TRUE (
        pumpMessagesUntil ([&] { return instance->getHardwareView().status == Status::hardwareReclaimed; }, 20s))
        << "waited with no end";
    EXPECT_EQ (instance->getSelectedHardwareName(), "");

    // The colleague moves on: the instance does not take the unit by itself.
    const auto from = numReceived();
    colleague->hardwareSelected ("Kolvar-002");
    ASSERT_TRUE (holds (*colleague, "Kolvar-002"));
    ASSERT_TRUE (pollUntil ([&] { return instance->getAvailableHardware()["Kolvar-001"] == 1; }, 20s));
    sendMarker (*instance);
    EXPECT_EQ (claimsOf ("Kolvar-001", from), 0u) << "took the unit the colleague left, and wrote its values over it";
    EXPECT_FALSE (instance->isHoldingHardware());
}

TEST (LostConnection, AClaimOfItsOwnLostConnectionEndsWithThatConnectionsBusiness)
{
    const auto& unit = ScriptedHubSession::unit;
    const auto& otherUnit = ScriptedHubSession::otherUnit;
    ScriptedHubSession session;
    ASSERT_TRUE (session.start());
    auto& hub = session.hub;
    auto& processor = *session.processor;
    session.holdUnit();

    // While the hub hangs, the choice moves away and back; the link gives up.
    hub.send (entry ("AHWL", otherUnit, 1));
    ASSERT_TRUE (pollUntil ([&] { return processor.getAvailableHardware().size() == 2; }, 5s));
    const auto claimsBefore = session.claims();
    processor.hardwareSelected (otherUnit);
    processor.hardwareSelected (unit);
    ASSERT_TRUE (hub.waitForMessages ("HATG", claimsBefore + 2, 5s));
    hub.closeConnection();

    // The hub read both claims for the dead connection, which holds the unit; then it lets it go.
    ASSERT_TRUE (hub.waitForConnections (2, 10s));
    ASSERT_TRUE (pollUntil ([&] { return processor.isHubRegistered(); }, 5s));
    hub.send (entry ("AHWL", unit, 0));
    hub.send (entry ("AHWL", otherUnit, 1));
    ASSERT_TRUE (pollUntil ([&] { return processor.getAvailableHardware().size() == 2; }, 5s));
    EXPECT_EQ (processor.getHardwareView().status, Status::unitHeldByLostConnection);
    session.holdUnit();

    // Later another instance claims the unit on purpose: reclaimed, and not taken back when freed.
    hub.send (entry ("CTHL", unit, 1));
    hub.send (entry ("AHWL", unit, 0));
    ASSERT_TRUE (pollUntil ([&] { return !processor.isHoldingHardware(); }, 5s));
    const auto claimsNow = session.claims();
    hub.send (entry ("AHWL", unit, 1));
    ASSERT_TRUE (pollUntil ([&] { return processor.getAvailableHardware()[unit] == 1; }, 5s));
    session.sendMarker();

    EXPECT_EQ (processor.getHardwareView().status, Status::hardwareReclaimed);
    EXPECT_EQ (processor.getSelectedHardwareName(), "");
    EXPECT_EQ (session.claims(), claimsNow) << "took the unit back unasked";
}

TEST_F (LostConnectionTest, ARestoredStateNamingAUnitAnotherInstanceHoldsTakesItOnlyOnceItIsFree)
{
    auto holder = makeInstance (withQuickDeliveryTimeout(), false);
    auto opened = makeInstance (withQuickDeliveryTimeout(), false);
    ASSERT_TRUE (hub->waitForRegisteredClients (2, 20s));
    holder->hardwareSelected ("Kolvar-001");
    ASSERT_TRUE (holds (*holder, "Kolvar-001"));
    auto* threshold = holder->getParameterTree().getParameter ("21");
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (200.0f));
    ASSERT_TRUE (hub->waitForControl ("Kolvar-001", 21, 200, 20s));

    // A session opened in a second host names the unit the first holds.
    auto tree = opened->getParameterTree().copyState();
    tree.getChildWithProperty ("id", "18").setProperty ("value", 7.0, nullptr);
    const auto from = numReceived();
    const auto state = makeHostStateBlob (tree, "Kolvar-001", 0, {});
    opened->setStateInformation (state.getData(), (int) state.getSize());

    ASSERT_TRUE (pollUntil ([&] { return opened->getHardwareView().status == Status::hardwareInUse; }, 20s));
    sendMarker (*opened);
    EXPECT_EQ (claimsOf ("Kolvar-001", from), 0u) << "took the unit from the first host";
    EXPECT_EQ (hub->findUnit ("Kolvar-001")->controls[21], 200) << "overwrote the first host's settings";
    EXPECT_EQ (opened->getHardwareView().target, "Kolvar-001");

    // Once the first instance moves on, the unit is claimed and gets the session's values.
    holder->hardwareSelected ("Kolvar-002");
    EXPECT_TRUE (holds (*opened, "Kolvar-001"));
    EXPECT_TRUE (hub->waitForControl ("Kolvar-001", 18, 7, 20s));
}
