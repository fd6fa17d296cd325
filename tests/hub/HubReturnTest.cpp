// Links of one process that wait to connect again to a hub that was down: once one of them is
// back, the others try again at once instead of waiting out their pauses.

#include "MasterCommunicatorTest.h"

#include "kolvar-hub/HubSimulator.h"
#include "support/HubAddressSetting.h"
#include "support/Polling.h"

using namespace CommunicatorTesting;

TEST (HubReturn, LinksPausingForAHubThatWasDownComeBackWithTheFirstOneBack)
{
    const auto address = getPrivateLoopbackAddress().toStdString();
    ASSERT_FALSE (address.empty()) << "no loopback address of our own with the hub's port free";

    // Two links whose next attempt after a failed one is two minutes away.
    auto longPause = testTimings();
    longPause.pauseAfterFailedAttempt = 120s;
    RecordingHandler firstHandler, secondHandler, quickHandler;
    MasterCommunicator first (firstHandler, HubProtocol::defaultPort, longPause);
    MasterCommunicator second (secondHandler, HubProtocol::defaultPort, longPause);

    for (auto* link : { &first, &second })
    {
        link->setHubAddress (address);
        link->start (instanceName, clientId);
    }

    ASSERT_TRUE (
        pollUntil ([&] { return first.getNumFailedAttempts() > 0 && second.getNumFailedAttempts() > 0; }, 10s));

    HubSimulator::Options options;
    options.bindAddress = address;
    options.meterHz = 0;
    HubSimulator hub (options);
    hub.start();

    // A link started now connects at once, and the two waiting ones follow it.
    MasterCommunicator quick (quickHandler, HubProtocol::defaultPort, testTimings());
    quick.setHubAddress (address);
    quick.start (instanceName, clientId);
    ASSERT_TRUE (quickHandler.waitForStates (1, 10s));

    EXPECT_TRUE (firstHandler.waitForStates (1, 30s)) << "registered long before its pause ended";
    EXPECT_TRUE (secondHandler.waitForStates (1, 30s)) << "registered long before its pause ended";

    for (auto* link : { &first, &second, &quick })
        link->stop();
}
