// The hub link's send queue and its wake-up call, as the audio thread, the message thread and
// the link's threads use them at once: producers never lock, the send thread sees every frame
// once and each producer's frames in order. Under ThreadSanitizer this also checks the queue's
// memory ordering.

#include "hub/FrameQueue.h"
#include "hub/WakeSignal.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{
/** A frame that names its length, its producer and its number, padded to a varying length. */
std::vector<uint8_t> makeFrame (uint8_t producer, uint32_t number)
{
    std::vector<uint8_t> frame (6 + number % 7, 0xAB);
    frame[0] = (uint8_t) frame.size();
    frame[1] = producer;
    std::memcpy (frame.data() + 2, &number, sizeof (number));
    return frame;
}

/** Waits until the thread has told its id and is blocked in a system call (its state in /proc is
    "S"); false when that has not happened within the time given. */
bool waitUntilAsleep (const std::atomic<pid_t>& threadId, std::chrono::milliseconds timeout)
{
    for (const auto deadline = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for (1ms))
    {
        if (threadId == 0)
            continue;

        std::ifstream stat ("/proc/self/task/" + std::to_string (threadId) + "/stat");
        std::string line;
        std::getline (stat, line);

        // The state follows the command name, which is in parentheses.
        const auto nameEnd = line.rfind (')');

        if (nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S')
            return true;
    }

    return false;
}

struct Received
{
    uint8_t producer;
    uint32_t number;
};

/** Takes up to ten frames as the send thread does, and splits them again. */
std::vector<Received> takeBatch (FrameQueue& queue)
{
    std::array<uint8_t, 10 * HubProtocol::maxFrameSize> buffer;
    int numFrames = 0;
    const auto size = queue.copyOldest (buffer.data(), 10, numFrames);
    queue.removeOldest (numFrames);

    std::vector<Received> frames;

    for (size_t position = 0; position < size; position += buffer[position])
    {
        Received frame { buffer[position + 1], 0 };
        std::memcpy (&frame.number, buffer.data() + position + 2, sizeof (frame.number));
        frames.push_back (frame);
    }

    EXPECT_EQ (frames.size(), (size_t) numFrames);
    return frames;
}
} // namespace

TEST (SendQueue, HoldsAtMost511FramesAndKeepsTheirOrderOverManyLaps)
{
    auto queue = std::make_unique<FrameQueue>();
    uint32_t nextIn = 0, nextOut = 0;

    for (int lap = 0; lap < 5; ++lap)
    {
        for (auto frame = makeFrame (0, nextIn); queue->push (frame.data(), (uint16_t) frame.size());)
            frame = makeFrame (0, ++nextIn);

        ASSERT_EQ (queue->getNumQueued(), 511) << "lap " << lap;

        // Leave some behind, so that every lap starts at another slot.
        while (queue->getNumQueued() > 7 * lap)
            for (const auto& frame : takeBatch (*queue))
                ASSERT_EQ (frame.number, nextOut++);
    }

    queue->clear();
    EXPECT_EQ (queue->getNumQueued(), 0);
    EXPECT_TRUE (queue->push (makeFrame (0, 0).data(), 6));
}

TEST (SendQueue, FramesFromManyThreadsArriveOnceAndInEachThreadsOrder)
{
    constexpr int numProducers = 4;
    constexpr uint32_t framesEach = 20000;
    auto queue = std::make_unique<FrameQueue>();
    WakeSignal wake;
    std::vector<std::thread> producers;

    for (uint8_t producer = 0; producer < numProducers; ++producer)
        producers.emplace_back (
            [&, producer]
            {
                for (uint32_t number = 0; number < framesEach; ++number)
                {
                    const auto frame = makeFrame (producer, number);

                    while (!queue->push (frame.data(), (uint16_t) frame.size()))
                        std::this_thread::yield();

                    wake.notify();
                }
            });

    std::array<uint32_t, numProducers> expected {};
    size_t total = 0;

    while (total < numProducers * (size_t) framesEach)
    {
        if (queue->getNumQueued() == 0)
            wake.waitFor (100ms);

        for (const auto& frame : takeBatch (*queue))
        {
            ASSERT_LT (frame.producer, numProducers);
            ASSERT_EQ (frame.number, expected[frame.producer]++) << "producer " << (int) frame.producer;
            ++total;
        }
    }

    for (auto& producer : producers)
        producer.join();

    EXPECT_EQ (queue->getNumQueued(), 0);
}

TEST (SendQueue, WakeSignalEndsOneWaitPerNotificationAndOtherwiseTimesOut)
{
    using Clock = std::chrono::steady_clock;
    WakeSignal wake;

    // Notifications given while nobody waits end the next wait at once, and only that one.
    wake.notify();
    wake.notify();
    auto start = Clock::now();
    wake.waitFor (20s);
    EXPECT_LT (Clock::now() - start, 10s);

    start = Clock::now();
    wake.waitFor (30ms);
    EXPECT_GE (Clock::now() - start, 30ms);

    wake.notify();
    wake.reset();
    start = Clock::now();
    wake.waitFor (30ms);
    EXPECT_GE (Clock::now() - start, 30ms);

    // A sleeper on another thread is woken by a notification given once it is asleep in the wait:
    // it wakes after the notification and long before its time-out.
    std::atomic<pid_t> sleeperId { 0 };
    Clock::time_point woke;
    std::thread sleeper (
        [&]
        {
            sleeperId = (pid_t) syscall (SYS_gettid);
            wake.waitFor (20s);
            woke = Clock::now();
        });

    const auto asleep = waitUntilAsleep (sleeperId, 10s);
    const auto notified = Clock::now();
    wake.notify();
    sleeper.join();

    ASSERT_TRUE (asleep) << "the sleeper never went to sleep";
    EXPECT_GE (woke, notified);
    EXPECT_LT (woke - notified, 10s);
}
