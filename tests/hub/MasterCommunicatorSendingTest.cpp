#include "MasterCommunicatorTest.h"

#include "support/Polling.h"

using namespace CommunicatorTesting;

TEST_F (MasterCommunicatorTest, FramesWaitForTheGatheringWindowToJoinInOneWrite)
{
    // Long enough for the nine to be queued inside it on a busy machine.
    constexpr auto window = 2s;
    auto timings = testTimings();
    timings.gatheringWindow = window;
    useTimings (timings);
    startRegistered();

    // The first frame may wait for the window the send loop opened when it started; its write
    // opens the next, and nine more queued in that one leave in one write when it ends.
    const auto firstQueued = Clock::now();
    ASSERT_TRUE (queueControl (100, 0));
    ASSERT_TRUE (hub.waitForMessages ("CTRL", 1, window + 10s));
    const auto readsBefore = hub.getReads().size();
    const auto nineQueued = Clock::now();

    for (uint8_t id = 0; id < 9; ++id)
        queueControl (id, id);

    ASSERT_TRUE (hub.waitForMessages ("CTRL", 10, window + 10s));
    const auto reads = hub.getReads();
    ASSERT_EQ (reads.size(), readsBefore + 1) << "all nine in one write";
    EXPECT_EQ (reads.back().bytes.size(), 9 * 28u);
    EXPECT_GE (reads.back().time - firstQueued, window) << "not before the window opened by the first write ended";
    EXPECT_LT (reads.back().time - nineQueued, window + 10s);
}

TEST_F (MasterCommunicatorTest, TenFramesLeaveAtOnce)
{
    auto timings = testTimings();
    timings.gatheringWindow = 60s;
    useTimings (timings);
    startRegistered(); // the registration does not wait for the window

    for (uint8_t id = 0; id < 10; ++id)
        queueControl (id, id);

    ASSERT_TRUE (hub.waitForMessages ("CTRL", 10, 5s)) << "ten do not wait for the window";
    const auto reads = hub.getReads();
    EXPECT_EQ (reads.back().bytes.size(), 10 * 28u) << "the nine before the tenth waited, all left together";
    EXPECT_EQ (getControlsAtHub(),
               (std::vector<std::string> { "0=0", "1=1", "2=2", "3=3", "4=4", "5=5", "6=6", "7=7", "8=8", "9=9" }));
}

TEST_F (MasterCommunicatorTest, AKeepAliveDoesNotHoldBackTheNextControlChange)
{
    // A window twice as long as the bound below, which holds on a busy machine.
    constexpr auto window = 8s;
    auto timings = testTimings();
    timings.keepAliveInterval = 100ms;
    timings.gatheringWindow = window;
    useTimings (timings);
    const auto started = Clock::now();
    startRegistered();

    // Past the window of the loop's start, right after a keep-alive's write.
    ASSERT_TRUE (pollUntil (
        [&]
        {
            const auto keepAlives = hub.getMessages ("PING");
            return !keepAlives.empty() && keepAlives.back().time - started > window;
        },
        window + 20s));

    const auto queued = Clock::now();
    ASSERT_TRUE (queueControl (7, 3));
    ASSERT_TRUE (hub.waitForMessages ("CTRL", 1, window + 20s));
    EXPECT_LT (hub.getMessages ("CTRL").front().time - queued, window / 2)
        << "not held for a window the keep-alive opened";
}

TEST_F (MasterCommunicatorTest, EnqueueRefusesWhatItCannotQueue)
{
    std::array<uint8_t, 1025> frame {};
    EXPECT_FALSE (queueControl (1, 1)) << "not connected";

    startRegistered();
    EXPECT_FALSE (communicator->enqueue (frame.data(), 0));
    EXPECT_FALSE (communicator->enqueue (frame.data(), 1025));
    EXPECT_TRUE (queueControl (1, 2));

    // Once a frame queued after them has arrived, everything before it has been dealt with:
    // refusing a bad length is no loss of a control value, to be made good with every value.
    ASSERT_TRUE (queueControl (100, 7));
    ASSERT_TRUE (hub.waitForControl (100, 7, 5s));
    EXPECT_EQ (getControlsAtHub(), (std::vector<std::string> { "1=2", "100=7" }));
    EXPECT_EQ (communicator->getNumControlsRefused(), 0u);
    EXPECT_EQ (communicator->getNumFullSetsWritten(), 0u);
}

TEST_F (MasterCommunicatorTest, ControlsAFullQueueRefusedReachTheHubAsOneSetOfTheNewestValues)
{
    startRegistered();

    // A hub that stops reading soon blocks the writes, and the queue fills up. Every value is
    // higher than the one before, so that an older value arriving after a newer one shows (a
    // newest value may come twice: alone, and with every other).
    hub.setReading (false);
    std::array<uint16_t, 22> newest {};
    int queued = 0;

    for (; queued < 10000000; ++queued)
    {
        newest[size_t (queued % 22)] = uint16_t (queued / 22 + 1);

        if (!queueControl (uint8_t (queued % 22), newest[size_t (queued % 22)]))
            break;
    }

    ASSERT_LT (queued, 10000000) << "the queue never refused a frame";
    ASSERT_GE (communicator->getNumControlsRefused(), 1u);

    // Nothing else is queued: the refused change must still reach the hub, with every other.
    hub.setReading (true);
    ASSERT_TRUE (hub.waitForControl (uint8_t (queued % 22), newest[size_t (queued % 22)], 10s));

    std::array<uint16_t, 22> atHub {};

    for (const auto& received : hub.getMessages ("CTRL"))
    {
        const auto id = received.message.control;
        EXPECT_GE (received.message.id, atHub[id]) << "control " << int (id) << ": an older value after a newer one";
        atHub[id] = received.message.id;
    }

    EXPECT_EQ (atHub, newest);
    EXPECT_EQ (communicator->getNumFullSetsWritten(), 1u);
    EXPECT_EQ (handler.getStates(), std::vector<int> { 1 }) << "the connection held";
}
