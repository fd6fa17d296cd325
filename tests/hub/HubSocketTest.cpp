// The socket every connection to the hub is made with: its options decide how soon a change
// leaves and how soon a hub that stopped taking data is given up.

#include "hub/HubSocket.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>

TEST (HubSocket, WritesLeaveAtOnceAndAHubThatTakesNothingIsGivenUpAfterTheDeliveryTimeout)
{
    HubLinkTimings timings;
    timings.deliveryTimeout = std::chrono::milliseconds (4321);
    auto socket = HubSocket::create (timings);

    EXPECT_TRUE (socket.getNoDelay()) << "a small write is not held back for the one before it";
    EXPECT_NEAR ((double) socket.getSendTimeout().totalMilliseconds(), 4321, 20)
        << "as the system's clock ticks round it";

    int userTimeout = 0;
    socket.getOption (IPPROTO_TCP, TCP_USER_TIMEOUT, userTimeout);
    EXPECT_EQ (userTimeout, 4321) << "data left unacknowledged that long ends the connection";

    // Hosts get the product's own times.
    EXPECT_NEAR ((double) HubSocket::create ({}).getSendTimeout().totalMilliseconds(), 5000, 20);
}
