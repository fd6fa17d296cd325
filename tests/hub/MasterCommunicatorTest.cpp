#include "RawTestHub.h"
#include "RecordingHandler.h"

#include "hub/FrameWriter.h"
#include "hub/MasterCommunicator.h"
#include "kolvar-hub/HubFrameBuilder.h"
#include "support/FreePort.h"

#include <Poco/Net/ServerSocket.h>

#include <gtest/gtest.h>

#include <array>
#include <set>

using namespace std::chrono_literals;

namespace
{
using Clock = std::chrono::steady_clock;

const std::string instanceName = "0f8fad5bd9cb469fa16570867728950e";
constexpr uint16_t clientId = 7777;

HubTestFrames::Bytes controlFromHub (uint8_t id, uint16_t value)
{
    HubFrameBuilder frame;
    return frame.addControl (id, value).getBytes();
}

/** Connections that fill the accept queue of a listener that never accepts: the system then
    drops further connection requests, and attempts go unanswered. */
std::vector<Poco::Net::StreamSocket> fillAcceptQueue (const Poco::Net::ServerSocket& listener)
{
    std::vector<Poco::Net::StreamSocket> fillers;

    for (int i = 0; i < 8; ++i)
    {
        try
        {
            Poco::Net::StreamSocket filler;
            filler.connect (listener.address(), Poco::Timespan (100000));
            fillers.push_back (filler);
        }
        catch (const Poco::Exception&)
        {
            break;
        }
    }

    return fillers;
}

bool waitUntilConnected (const MasterCommunicator& communicator)
{
    const auto deadline = Clock::now() + 3s;

    while (!communicator.isConnected() && Clock::now() < deadline)
        std::this_thread::sleep_for (1ms);

    return communicator.isConnected();
}
} // namespace

class MasterCommunicatorTest : public ::testing::Test
{
protected:
    void startRegistered()
    {
        hub.echoRegistrations();
        communicator->start (instanceName, clientId);
        ASSERT_TRUE (handler.waitForStates (1, 4s));
        ASSERT_EQ (handler.getStates(), std::vector<int> { 1 });
    }

    bool queueControl (uint8_t id, uint16_t value)
    {
        std::array<uint8_t, 28> frame;
        return communicator->enqueue (frame.data(), writeControlChange (frame.data(), id, value));
    }

    /** Queues one frame and waits for it to arrive, then at once queues count more, so that they
        are all queued within the gathering window that the first frame's write opened. Returns the
        read that holds the first of them, and the arrival time of the first frame. */
    bool sendRightAfterAFlush (int count, RawTestHub::Read& read, Clock::time_point& flushTime)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            // Just after a keep-alive, the next one is a second away and cannot join the batch.
            const auto pings = hub.getMessages ("PING").size();

            if (!hub.waitForMessages ("PING", pings + 1, 3s))
                return false;

            const auto readsBefore = hub.getReads().size();

            if (!queueControl (99, 0) || !hub.waitForReads (readsBefore + 1, 1s))
                return false;

            flushTime = hub.getReads()[readsBefore].time;

            for (int i = 0; i < count; ++i)
                queueControl (uint8_t (i), uint16_t (i));

            // On a busy machine the test thread may have been too late for the window: try again.
            if (Clock::now() - flushTime > 3ms)
            {
                std::this_thread::sleep_for (20ms);
                continue;
            }

            if (!hub.waitForReads (readsBefore + 2, 1s))
                return false;

            read = hub.getReads()[readsBefore + 1];
            return true;
        }

        return false;
    }

    RecordingHandler handler;
    RawTestHub hub;
    std::unique_ptr<MasterCommunicator> communicator = std::make_unique<MasterCommunicator> (handler, hub.getPort());
};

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
    const std::vector<std::pair<std::string, uint16_t>> wrongEchoes {
        { instanceName, 7778 },
        { instanceName.substr (0, 31) + "f", clientId },
        { instanceName.substr (0, 31), clientId },
        { instanceName + "0", clientId },
    };

    // The first "PLUG" gets each wrong echo in a read of its own; the repeated one is echoed right.
    hub.setResponder (
        [&] (RawTestHub& h, const RawTestHub::Message& message)
        {
            if (message.tag != "PLUG")
                return;

            if (h.getMessages ("PLUG").size() > 1)
            {
                h.sendRegistration (message.name, message.id);
                return;
            }

            for (const auto& [name, id] : wrongEchoes)
            {
                h.sendRegistration (name, id);
                std::this_thread::sleep_for (30ms);
            }

            h.send (controlFromHub (1, 1));
        });

    communicator->start (instanceName, clientId);
    ASSERT_TRUE (handler.waitForCommand ("CTRL 1=1", 4s));
    EXPECT_TRUE (handler.getStates().empty());
    EXPECT_FALSE (communicator->isRegistered());
    EXPECT_EQ (handler.getCommands(), std::vector<std::string> { "CTRL 1=1" }) << "each echo is taken out of its batch";

    // Unacknowledged, the registration is repeated about 5 s after the previous one was queued.
    ASSERT_TRUE (handler.waitForStates (1, 8s));
    const auto plugs = hub.getMessages ("PLUG");
    ASSERT_EQ (plugs.size(), 2u);
    EXPECT_GE (plugs[1].time - plugs[0].time, 3800ms);
    EXPECT_LE (plugs[1].time - plugs[0].time, 6200ms);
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
    ASSERT_TRUE (handler.waitForCommand ("PLUG '" + instanceName + "' 7777", 4s)) << "the later one is handed on";
    EXPECT_TRUE (handler.getStates().empty());
    EXPECT_FALSE (communicator->isRegistered());

    hub.sendRegistration (instanceName, clientId);
    ASSERT_TRUE (handler.waitForStates (1, 2s));
    EXPECT_TRUE (communicator->isRegistered());
}

TEST_F (MasterCommunicatorTest, WithNothingListeningItTriesEveryTwoSecondsAndQueuesNothing)
{
    const auto port = findUnusedLoopbackPort();
    auto lonely = std::make_unique<MasterCommunicator> (handler, port);
    const auto started = Clock::now();
    lonely->start (instanceName, clientId);

    std::this_thread::sleep_until (started + 3s);
    std::array<uint8_t, 28> frame;
    EXPECT_FALSE (lonely->enqueue (frame.data(), writeControlChange (frame.data(), 1, 1)));
    EXPECT_TRUE (handler.getStates().empty()) << "failed attempts report nothing";

    // Attempts at 0, 2 and 4 s: the hub that appears at 3 s is reached by the third.
    RawTestHub late (port);
    late.echoRegistrations();
    ASSERT_TRUE (late.waitForConnections (1, 3s));
    const auto connectedAfter = late.getConnectionTimes().front() - started;
    EXPECT_GE (connectedAfter, 3900ms);
    EXPECT_LE (connectedAfter, 4600ms);

    ASSERT_TRUE (handler.waitForStates (1, 3s));
    EXPECT_EQ (handler.getStates(), std::vector<int> { 1 });
    EXPECT_EQ (late.getMessages ("PLUG").size(), 1u) << "nothing was queued while unconnected";
    lonely->stop();
}

TEST_F (MasterCommunicatorTest, AnUnansweredAttemptEndsAfterHalfASecondOrAtStop)
{
    Poco::Net::ServerSocket listener;
    listener.bind (Poco::Net::SocketAddress ("127.0.0.1", 0), true, false);
    listener.listen (1);
    auto fillers = fillAcceptQueue (listener);
    ASSERT_FALSE (fillers.empty());
    auto slow = std::make_unique<MasterCommunicator> (handler, listener.address().port());

    slow->start (instanceName, clientId);
    std::this_thread::sleep_for (100ms);
    const auto stopping = Clock::now();
    slow->stop();
    EXPECT_LT (Clock::now() - stopping, 250ms) << "stop does not wait for the attempt's time-out";

    // The first attempt gives up at 0.5 s and the next one follows 2 s later: from 1 s on, the
    // test takes every connection, and the communicator's, told from the fillers by its port,
    // arrives at about 2.5 s; not at 1 s, when the system would retry an attempt left open.
    std::set<Poco::UInt16> fillerPorts;

    for (const auto& filler : fillers)
        fillerPorts.insert (filler.address().port());

    const auto started = Clock::now();
    slow->start (instanceName, clientId);
    std::this_thread::sleep_for (1s);
    Clock::duration connectedAfter {};

    // Kept open until the end: closing it would be a lost connection, reported as state 0.
    Poco::Net::StreamSocket communicatorConnection;

    while (connectedAfter == Clock::duration {} && Clock::now() - started < 4s)
    {
        if (!listener.poll (Poco::Timespan (100000), Poco::Net::Socket::SELECT_READ))
            continue;

        Poco::Net::SocketAddress peer;
        auto accepted = listener.acceptConnection (peer);

        if (fillerPorts.count (peer.port()) == 0)
        {
            connectedAfter = Clock::now() - started;
            communicatorConnection = accepted;
        }
    }

    EXPECT_GE (connectedAfter, 2400ms);
    EXPECT_LE (connectedAfter, 3000ms);
    EXPECT_TRUE (handler.getStates().empty());
    slow->stop();
}

TEST_F (MasterCommunicatorTest, NineFramesLeaveInOneWriteAfterTheWindowAndTenAtOnce)
{
    startRegistered();

    for (const int count : { 9, 10 })
    {
        SCOPED_TRACE (std::to_string (count) + " frames");
        RawTestHub::Read read;
        Clock::time_point flushTime;
        ASSERT_TRUE (sendRightAfterAFlush (count, read, flushTime));

        EXPECT_EQ (read.bytes.size(), size_t (28 * count)) << "all in one write";

        if (count == 9)
            EXPECT_GE (read.time - flushTime, 4ms) << "held until the gathering window ends";
        else
            EXPECT_LT (read.time - flushTime, 4ms) << "ten do not wait for the window";
    }
}

TEST_F (MasterCommunicatorTest, EnqueueRefusesWhatItCannotQueue)
{
    std::array<uint8_t, 1025> frame {};
    EXPECT_FALSE (queueControl (1, 1)) << "not connected";

    // Unacknowledged, the communicator writes about ten frames a second: the queue fills up.
    communicator->start (instanceName, clientId);
    ASSERT_TRUE (waitUntilConnected (*communicator));
    EXPECT_FALSE (communicator->enqueue (frame.data(), 0));
    EXPECT_FALSE (communicator->enqueue (frame.data(), 1025));

    int accepted = 0;

    for (int i = 0; i < 600; ++i)
        accepted += queueControl (uint8_t (i % 22), uint16_t (i)) ? 1 : 0;

    EXPECT_GT (accepted, 480);
    EXPECT_LE (accepted, 511 + 20) << "a full queue refuses frames";

    ASSERT_TRUE (hub.waitForMessages ("CTRL", 10, 3s));
    const auto controls = hub.getMessages ("CTRL");

    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ (controls[i].message.id, i) << "frames leave in the order queued";
}

TEST_F (MasterCommunicatorTest, StopEndsABlockingReadAndStartConnectsAgain)
{
    startRegistered();

    const auto stopping = Clock::now();
    communicator->stop();
    EXPECT_LT (Clock::now() - stopping, 500ms);

    const auto records = handler.getStateRecords();
    ASSERT_EQ (handler.getStates(), (std::vector<int> { 1, 0 }));
    EXPECT_NE (records[1].thread, std::this_thread::get_id()) << "reported by the receive thread";
    EXPECT_FALSE (communicator->isRegistered());
    EXPECT_FALSE (queueControl (1, 1));
    EXPECT_TRUE (hub.waitForDisconnection (1s));

    communicator->start (instanceName, clientId);
    ASSERT_TRUE (hub.waitForConnections (2, 1s));
    ASSERT_TRUE (handler.waitForStates (3, 8s));
    EXPECT_EQ (handler.getStates(), (std::vector<int> { 1, 0, 1 }));
}

TEST_F (MasterCommunicatorTest, AConnectionClosedByTheHubIsSeenAtOnceAndRegisteredAgain)
{
    startRegistered();

    hub.closeConnection();
    ASSERT_TRUE (handler.waitForStates (2, 1s)) << "seen by the waiting read, not by a later write";
    EXPECT_FALSE (communicator->isRegistered());
    ASSERT_TRUE (hub.waitForConnections (2, 1500ms)) << "the send thread connects again on its next pass";

    ASSERT_TRUE (handler.waitForStates (3, 8s));
    EXPECT_EQ (handler.getStates(), (std::vector<int> { 1, 0, 1 }));
    EXPECT_EQ (hub.getMessages ("PLUG").back().connection, 2);
}
