#include "MasterCommunicatorTest.h"
#include "UnansweringListener.h"

#include "support/Polling.h"

#include <set>

using namespace CommunicatorTesting;

TEST_F (MasterCommunicatorTest, RegistrationIsAcknowledgedOncePerConnection)
{
    startRegistered();
    EXPECT_TRUE (communicator->isRegistered());

    // A second echo on the same connection acknowledges nothing new and is not handed on.
    hub.sendRegistration (instanceName, clientId);
    hub.send (controlFromHub (1, 1));
    ASSERT_TRUE (handler.waitForCommand ("CTRL 1=1", 2s));

    EXPECT_EQ (handler.getStates(), std::vector<int> { 1 });
    EXPECT_EQ (handler.getCommands(), std::vector<std::string> { "CTRL 1=1" });
}

TEST_F (MasterCommunicatorTest, EchoesWithAnotherNameOrClientIdAcknowledgeNothing)
{
    auto timings = testTimings();
    timings.registrationInterval = 300ms;
    useTimings (timings);

    const std::vector<std::pair<std::string, uint16_t>> wrongEchoes {
        { instanceName, 7778 },
        { instanceName.substr (0, 31) + "f", clientId },
        { instanceName.substr (0, 31), clientId },
        { instanceName + "0", clientId },
    };

    const auto started = Clock::now();
    communicator->start (instanceName, clientId);
    ASSERT_TRUE (hub.waitForMessages ("PLUG", 1, 2s));

    // Each wrong echo in a read of its own, followed by a control change as its marker.
    for (size_t i = 0; i < wrongEchoes.size(); ++i)
    {
        HubFrameBuilder echo;
        auto bytes = echo.addPluginRegistration (wrongEchoes[i].first, wrongEchoes[i].second).getBytes();
        const auto marker = controlFromHub (uint8_t (i), 1);
        bytes.insert (bytes.end(), marker.begin(), marker.end());
        hub.send (bytes);
        ASSERT_TRUE (handler.waitForCommand ("CTRL " + std::to_string (i) + "=1", 2s));
    }

    EXPECT_TRUE (handler.getStates().empty());
    EXPECT_FALSE (communicator->isRegistered());
    EXPECT_EQ (handler.getCommands(), (std::vector<std::string> { "CTRL 0=1", "CTRL 1=1", "CTRL 2=1", "CTRL 3=1" }))
        << "each echo is taken out of its batch";

    // Unacknowledged, the registration is repeated after its interval, not the product's 5 s, and
    // then echoed right.
    ASSERT_TRUE (hub.waitForMessages ("PLUG", 2, 5s));
    hub.sendRegistration (instanceName, clientId);
    ASSERT_TRUE (handler.waitForStates (1, 2s));
    const auto plugs = hub.getMessages ("PLUG");
    EXPECT_GE (plugs[1].time - started, 300ms);
    EXPECT_LT (plugs[1].time - plugs[0].time, 4s);
}

TEST_F (MasterCommunicatorTest, OnlyTheFirstRegistrationOfAReadIsCompared)
{
    hub.setResponder (
        [] (RawTestHub& h, const RawTestHub::Message& message)
        {
            if (message.tag != "PLUG" || h.getMessages ("PLUG").size() > 1)
                return;

            HubFrameBuilder wrong, right;
            auto bytes = wrong.addPluginRegistration (message.name, 1).getBytes();
            const auto& matching = right.addPluginRegistration (message.name, message.id).getBytes();
            bytes.insert (bytes.end(), matching.begin(), matching.end());
            h.send (bytes);
        });

    communicator->start (instanceName, clientId);
    ASSERT_TRUE (handler.waitForCommand ("PLUG '" + instanceName + "' 7777", 3s)) << "the later one is handed on";
    EXPECT_TRUE (handler.getStates().empty());
    EXPECT_FALSE (communicator->isRegistered());

    hub.sendRegistration (instanceName, clientId);
    ASSERT_TRUE (handler.waitForStates (1, 2s));
    EXPECT_TRUE (communicator->isRegistered());
}

TEST_F (MasterCommunicatorTest, AnUnansweredAttemptIsGivenUpAndRetriedAfterThePause)
{
    UnansweringListener unanswering;

    if (const auto problem = unanswering.checkAttemptsGoUnanswered (500ms); !problem.empty())
        GTEST_SKIP() << problem;

    auto& listener = unanswering.listener;
    const auto port = unanswering.getPort();

    auto timings = testTimings();
    timings.connectTimeout = 400ms;
    timings.pauseAfterFailedAttempt = 600ms;
    MasterCommunicator slow (handler, port, timings);
    const auto started = Clock::now();
    slow.start (instanceName, clientId);

    std::array<uint8_t, 28> frame;
    EXPECT_FALSE (slow.enqueue (frame.data(), writeControlChange (frame.data(), 1, 1))) << "not connected";

    // The second attempt is a new socket, made once the first has timed out and the pause passed.
    const auto first = unanswering.waitForNewAttempt ({}, 2s);
    ASSERT_NE (first, 0);
    const auto second = unanswering.waitForNewAttempt ({ first }, 3s);
    const auto secondSeen = Clock::now();
    ASSERT_NE (second, 0);
    EXPECT_GE (secondSeen - started, 1000ms);
    EXPECT_EQ (unanswering.findAttempts().count (first), 0u) << "the first attempt is not left to the system";

    // Once the hub takes connections again, a later attempt reaches it. That connection is kept
    // open: closing it would be a lost connection, reported as state 0.
    std::set<Poco::UInt16> fillerPorts;

    for (const auto& filler : unanswering.fillers)
        fillerPorts.insert (filler.address().port());

    Poco::Net::StreamSocket accepted;
    bool reached = false;

    while (!reached && Clock::now() - secondSeen < 5s)
    {
        Poco::Net::SocketAddress peer;

        if (listener.poll (Poco::Timespan (100000), Poco::Net::Socket::SELECT_READ))
        {
            accepted = listener.acceptConnection (peer);
            reached = fillerPorts.count (peer.port()) == 0;
        }
    }

    EXPECT_TRUE (reached);
    EXPECT_TRUE (handler.getStates().empty()) << "failed attempts report nothing";
    slow.stop();
}

TEST_F (MasterCommunicatorTest, StopCutsAnAttemptShort)
{
    UnansweringListener unanswering;

    if (const auto problem = unanswering.checkAttemptsGoUnanswered (500ms); !problem.empty())
        GTEST_SKIP() << problem;

    const auto port = unanswering.getPort();

    auto timings = testTimings();
    timings.connectTimeout = 30s;
    MasterCommunicator slow (handler, port, timings);
    slow.start (instanceName, clientId);
    ASSERT_NE (unanswering.waitForNewAttempt ({}, 2s), 0);

    const auto stopping = Clock::now();
    slow.stop();
    EXPECT_LT (Clock::now() - stopping, 10s) << "stop does not wait for the attempt's time-out";
    EXPECT_TRUE (handler.getStates().empty());
}

TEST_F (MasterCommunicatorTest, StopEndsABlockingReadAndStartConnectsAgain)
{
    startRegistered();

    const auto stopping = Clock::now();
    communicator->stop();
    EXPECT_LT (Clock::now() - stopping, 2s);

    const auto records = handler.getStateRecords();
    ASSERT_EQ (handler.getStates(), (std::vector<int> { 1, 0 }));
    EXPECT_NE (records[1].thread, std::this_thread::get_id()) << "reported by the receive thread";
    EXPECT_FALSE (communicator->isRegistered());
    EXPECT_FALSE (queueControl (1, 1));
    EXPECT_TRUE (hub.waitForDisconnection (2s));

    communicator->start (instanceName, clientId);
    ASSERT_TRUE (hub.waitForConnections (2, 2s));
    ASSERT_TRUE (handler.waitForStates (3, 3s));
    EXPECT_EQ (handler.getStates(), (std::vector<int> { 1, 0, 1 }));
}

TEST_F (MasterCommunicatorTest, AConnectionClosedByTheHubIsSeenAtOnceAndRegisteredAgainAtOnce)
{
    startRegistered();

    // No write is due for a minute: only the waiting read can notice, and the new connection
    // registers at once, not a registration interval after the last "PLUG".
    hub.closeConnection();
    ASSERT_TRUE (handler.waitForStates (2, 3s));
    ASSERT_TRUE (hub.waitForConnections (2, 3s)) << "the send thread connects again on its next pass";

    ASSERT_TRUE (handler.waitForStates (3, 3s));
    EXPECT_EQ (handler.getStates(), (std::vector<int> { 1, 0, 1 }));
    EXPECT_EQ (hub.getMessages ("PLUG").back().connection, 2);
}
TEST_F (MasterCommunicatorTest, AHubThatStopsReadingIsLostAfterTheDeliveryTimeout)
{
    auto timings = testTimings();
    timings.deliveryTimeout = 1s;
    useTimings (timings);
    startRegistered();

    // Frames of 1 KB are written until some can no longer leave: the hub's window has closed.
    // (Control changes would not do: the newest values alone need sending.)
    const auto stopped = Clock::now();
    hub.setReading (false);
    const auto filler = HubTestFrames::frame ({ HubTestFrames::subMessage ("XYZW", HubTestFrames::zeros (999)) });
    ASSERT_TRUE (pollUntil (
        [&]
        {
            while (communicator->enqueue (filler.data(), uint16_t (filler.size())))
            {
            }

            return communicator->getNumBytesUnsent() > 0;
        },
        20s))
        << "no data was left waiting for the hub";

    const auto waiting = Clock::now();
    ASSERT_TRUE (handler.waitForStates (2, 20s));
    const auto lost = Clock::now();
    EXPECT_GE (lost - stopped, timings.deliveryTimeout) << "not before anything went undelivered that long";
    EXPECT_LT (lost - waiting, timings.deliveryTimeout + 10s)
        << "the delivery time-out, as the system's window probes go";
    EXPECT_EQ (handler.getStates(), (std::vector<int> { 1, 0 }));

    // Connected again at once, and registered as soon as the hub reads again.
    ASSERT_TRUE (hub.waitForConnections (2, 10s));
    hub.setReading (true);
    ASSERT_TRUE (handler.waitForStates (3, 10s));
    EXPECT_EQ (handler.getStates(), (std::vector<int> { 1, 0, 1 }));
}

TEST_F (MasterCommunicatorTest, AFrameWrittenInTwoPiecesArrivesWhole)
{
    startRegistered();

    // Control 21 moved to 200 on the unit, cut after its id byte; the read of the first piece
    // shows by its marker, control 5.
    auto first = controlFromHub (5, 5);
    const auto cut = controlFromHub (21, 200);
    first.insert (first.end(), cut.begin(), cut.end() - 2);
    hub.send (first);
    ASSERT_TRUE (handler.waitForCommand ("CTRL 5=5", 2s));

    auto second = HubTestFrames::Bytes (cut.end() - 2, cut.end());
    const auto marker = controlFromHub (6, 6);
    second.insert (second.end(), marker.begin(), marker.end());
    hub.send (second);
    ASSERT_TRUE (handler.waitForCommand ("CTRL 6=6", 2s));

    EXPECT_EQ (handler.getCommands(), (std::vector<std::string> { "CTRL 5=5", "CTRL 21=200", "CTRL 6=6" }));
}

TEST_F (MasterCommunicatorTest, ANewConnectionStartsWithNothingLeftFromTheOldOne)
{
    // Frames wait in a window far longer than the test.
    auto timings = testTimings();
    timings.gatheringWindow = 600s;
    useTimings (timings);
    startRegistered();

    // Queued for the first connection, with every value asked for, and half a frame from the hub.
    ASSERT_TRUE (queueControl (100, 1));
    communicator->sendAllControls();
    const auto cut = controlFromHub (21, 200);
    hub.send (HubTestFrames::Bytes (cut.begin(), cut.begin() + 20));

    hub.closeConnection();
    ASSERT_TRUE (handler.waitForStates (3, 10s));

    // The rest of the frame and a marker reach the second connection; ten frames queued leave at once.
    auto rest = HubTestFrames::Bytes (cut.begin() + 20, cut.end());
    const auto marker = controlFromHub (6, 6);
    rest.insert (rest.end(), marker.begin(), marker.end());
    hub.send (rest);
    ASSERT_TRUE (handler.waitForCommand ("CTRL 6=6", 10s));
    EXPECT_EQ (handler.getCommands(), std::vector<std::string> { "CTRL 6=6" }) << "no frame made of two connections";

    for (uint8_t id = 101; id <= 110; ++id)
        ASSERT_TRUE (queueControl (id, 1));

    ASSERT_TRUE (hub.waitForControl (110, 1, 10s));
    std::vector<std::string> secondConnection;

    for (const auto& received : hub.getMessages ("CTRL"))
        if (received.connection == 2)
            secondConnection.push_back (std::to_string (received.message.control));

    EXPECT_EQ (secondConnection,
               (std::vector<std::string> { "101", "102", "103", "104", "105", "106", "107", "108", "109", "110" }))
        << "nothing queued for the first connection, nor every value it asked for";
}
