#include "MasterCommunicatorTest.h"

using namespace CommunicatorTesting;

TEST_F (MasterCommunicatorTest, FramesWaitForTheGatheringWindowToJoinInOneWrite)
{
    // Long enough for the nine to be queued inside it on a busy machine.
    constexpr auto window = 2s;
    auto timings = testTimings();
    timings.gatheringWindow = window;
    useTimings (timings);
    startRegistered();

    // The write of a first frame opens the window; nine more queued in it leave in one write
    // when it ends.
    const auto firstQueued = Clock::now();
    ASSERT_TRUE (queueControl (100, 0));
    ASSERT_TRUE (hub.waitForMessages ("CTRL", 1, 2s));
    const auto readsBefore = hub.getReads().size();
    const auto nineQueued = Clock::now();

    for (uint8_t id = 0; id < 9; ++id)
        queueControl (id, id);

    ASSERT_TRUE (hub.waitForMessages ("CTRL", 10, window + 3s));
    const auto reads = hub.getReads();
    ASSERT_EQ (reads.size(), readsBefore + 1) << "all nine in one write";
    EXPECT_EQ (reads.back().bytes.size(), 9 * 28u);
    EXPECT_GE (reads.back().time - firstQueued, window);
    EXPECT_LE (reads.back().time - nineQueued, window + 1s);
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
    auto timings = testTimings();
    timings.keepAliveInterval = 100ms;
    timings.gatheringWindow = 2s;
    useTimings (timings);
    startRegistered();

    // Past the window of the loop's start, right after a keep-alive's write.
    ASSERT_TRUE (hub.waitForMessages ("PING", 25, 5s));
    const auto queued = Clock::now();
    ASSERT_TRUE (queueControl (7, 3));
    ASSERT_TRUE (hub.waitForMessages ("CTRL", 1, 5s));
    EXPECT_LT (hub.getMessages ("CTRL").front().time - queued, 1s) << "not held for a window the keep-alive opened";
}

TEST_F (MasterCommunicatorTest, EnqueueRefusesWhatItCannotQueue)
{
    std::array<uint8_t, 1025> frame {};
    EXPECT_FALSE (queueControl (1, 1)) << "not connected";

    startRegistered();
    EXPECT_FALSE (communicator->enqueue (frame.data(), 0));
    EXPECT_FALSE (communicator->enqueue (frame.data(), 1025));
    EXPECT_TRUE (queueControl (1, 1));
    EXPECT_EQ (handler.getNumControlsDropped(), 0);
}

TEST_F (MasterCommunicatorTest, ControlsAFullQueueRefusedAreSentAgainOnceItHasRoom)
{
    // The instance behind the handler answers with all its controls, here one marked frame.
    handler.setControlsDroppedAction ([this] { queueControl (99, 1); });
    startRegistered();

    // A hub that stops reading soon blocks the writes, and the queue fills up.
    hub.setReading (false);
    int queued = 0;

    while (queueControl (uint8_t (queued % 22), uint16_t (queued)) && queued < 10000000)
        ++queued;

    ASSERT_LT (queued, 10000000) << "the queue never refused a frame";

    hub.setReading (true);
    ASSERT_TRUE (hub.waitForControl (99, 1, 5s));
    const auto controls = getControlsAtHub();
    EXPECT_EQ (controls.size(), size_t (queued + 1)) << "every frame queued arrived, then the resend";
    EXPECT_EQ (controls.back(), "99=1");
    EXPECT_EQ (handler.getNumControlsDropped(), 1);
    EXPECT_EQ (handler.getStates(), std::vector<int> { 1 });
}
