/*
 * Runs a HubConnection against an in-process hub simulator with three units and 20 meter readings
 * a second, and watches both ends. The recording handler shows the states and commands the
 * connection reports. The simulator shows which client holds a unit and what controls it has. Each
 * test starts the connection, waits for the first reported state, then claims and drives a unit.
 */
#include "RecordingHandler.h"

#include "hub/HubConnection.h"
#include "kolvar-hub/HubSimulator.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
const std::string instanceName = "7c9e6679742540de944be07fc1f90ae7";

} // namespace

class HubConnectionTest : public ::testing::Test
{
protected:
    HubConnectionTest()
    {
        hub.start();
        connection = std::make_unique<HubConnection> (handler, hub.getPort());
    }

    void startRegistered()
    {
        connection->start (instanceName, 7777);
        // Waits for the first state report, after which the connection must count as registered.
        ASSERT_TRUE (handler.waitForStates (1, 4s));
        ASSERT_TRUE (connection->isRegistered());
    }

    HubSimulator hub { HubSimulator::onFreePort (3, 20.0) };
    RecordingHandler handler;
    std::unique_ptr<HubConnection> connection;
};

TEST_F (HubConnectionTest, ClaimsAUnitAndKeepsItsControlsInStepBothWays)
{
    EXPECT_FALSE (connection->isStarted());
    startRegistered();
    EXPECT_TRUE (connection->isStarted());
    // Kolvar-003 is the last unit the hub lists, so its entry means the listing is complete.
    ASSERT_TRUE (handler.waitForCommand ("AHWL 'Kolvar-003' 1", 2s));

    ASSERT_TRUE (connection->sendHardwareTarget ("Kolvar-002"));
    ASSERT_TRUE (handler.waitForCommand ("HATG 'Kolvar-002' 1", 2s));
    ASSERT_TRUE (hub.waitForHolder ("Kolvar-002", instanceName, 2s));

    // Values noted without being sent reach the unit with the next set of every value.
    std::array<uint16_t, 22> values {};

    for (uint8_t id = 0; id < 22; ++id)
    {
        values[id] = id == 21 ? 255 : uint16_t (id % 3);
        connection->noteControl (id, values[id]);
    }

    connection->sendAllControls();
    // Waits for control 21, the last one set in the loop, before comparing all 22 values.
    ASSERT_TRUE (hub.waitForControl ("Kolvar-002", 21, 255, 2s));
    EXPECT_EQ (hub.findUnit ("Kolvar-002")->controls, values);

    ASSERT_TRUE (connection->sendControl (18, 12));
    EXPECT_TRUE (hub.waitForControl ("Kolvar-002", 18, 12, 2s));

    ASSERT_TRUE (hub.moveControl ("Kolvar-002", 16, 4));
    EXPECT_TRUE (handler.waitForCommand ("CTRL 16=4", 2s)) << "a control moved on the unit comes back";

    // Three readings are enough to show that the 20 Hz meter reaches the holder.
    EXPECT_TRUE (handler.waitForCommandsStartingWith ("CTRL 22=", 3, 2s)) << "meter readings arrive as control 22";

    connection->stop();
    EXPECT_FALSE (connection->isStarted());
    EXPECT_TRUE (hub.waitForHolder ("Kolvar-002", "", 2s)) << "the unit is free once the instance has gone";
}

TEST_F (HubConnectionTest, SendsOnlyWhatItCan)
{
    EXPECT_FALSE (connection->sendControl (1, 1)) << "not started";
    EXPECT_FALSE (connection->sendHardwareTarget ("Kolvar-001"));

    startRegistered();
    // 44 characters is one more than a claim frame can hold.
    EXPECT_FALSE (connection->sendHardwareTarget (std::string (44, 'k'))) << "too long for a claim";

    ASSERT_TRUE (connection->sendHardwareTarget ("Kolvar-404"));
    // The hub has no such unit, so it answers with flag 0.
    EXPECT_TRUE (handler.waitForCommand ("HATG 'Kolvar-404' 0", 2s));
}

TEST_F (HubConnectionTest, ReconnectsAfterTheHubDropsItAndClaimsAgain)
{
    startRegistered();
    ASSERT_TRUE (connection->sendHardwareTarget ("Kolvar-001"));
    ASSERT_TRUE (hub.waitForHolder ("Kolvar-001", instanceName, 2s));

    // The unit is freed when the connection ends; the instance is back at once.
    hub.dropAllConnections();
    ASSERT_TRUE (handler.waitForStates (3, 3s));
    // The recorded states go up, down when the hub drops the connection, and up again after
    // reconnecting.
    EXPECT_EQ (handler.getStates(), (std::vector<int> { 1, 0, 1 }));
    EXPECT_TRUE (hub.waitForHolder ("Kolvar-001", "", 2s));
    ASSERT_TRUE (connection->sendHardwareTarget ("Kolvar-001"));
    EXPECT_TRUE (hub.waitForHolder ("Kolvar-001", instanceName, 2s));
}
