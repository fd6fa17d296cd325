// Links of one process that wait to connect again to a hub that was down: once one of them is
// back, the others try again at once instead of waiting out their pauses.

#include "MasterCommunicatorTest.h"

#include "kolvar-hub/HubSimulator.h"
#include "support/Polling.h"
#include "support/ReservedPort.h"

using namespace CommunicatorTesting;

TEST (HubReturn, LinksPausingForAHubThatWasDownComeBackWithTheFirstOneBack)
{
    // The port is held on 127.0.0.1, so that nothing else can listen on it at any address; the
    // hub comes up on it at another loopback address of its own.
    const ReservedPort reserved;
    const auto port = reserved.getPort();
    const std::string address = "127.61.0.1";

    // Two links whose next attempt after a failed one is two minutes away.
    auto longPause = testTimings();
    longPause.pauseAfterFailedAttempt = 120s;
    RecordingHandler firstHandler, secondHandler, quickHandler;
    MasterCommunicator first (firstHandler, port, longPause);
    MasterCommunicator second (secondHandler, port, longPause);

    for (auto* link : { &first, &second })
    {
        link->setHubAddress (address);
        link->start (instanceName, clientId);
    }

    ASSERT_TRUE (
        pollUntil ([&] { return first.getNumFailedAttempts() > 0 && second.getNumFailedAttempts() > 0; }, 10s));

    HubSimulator::Options options;
    options.bindAddress = address;
    options.port = port;
    options.meterHz = 0;
    HubSimulator hub (options);
    hub.start();

    // A link started now connects at once, and the two waiting ones follow it.
    MasterCommunicator quick (quickHandler, port, testTimings());
    quick.setHubAddress (address);
    quick.start (instanceName, clientId);
    ASSERT_TRUE (quickHandler.waitForStates (1, 10s));

    EXPECT_TRUE (firstHandler.waitForStates (1, 30s)) << "registered long before its pause ended";
    EXPECT_TRUE (secondHandler.waitForStates (1, 30s)) << "registered long before its pause ended";

    for (auto* link : { &first, &second, &quick })
        link->stop();
}
