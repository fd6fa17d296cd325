/*
 * Times control changes from queueing to the simulator's read of them, over a LoopbackSetup whose
 * log records when each value arrived. Isolated changes are interleaved with the same kind of
 * change sent by PlainWriter and BareHop, so that all three share the machine's conditions; bursts
 * of 22 follow. Each measurement resets the log before sending, and a value stands for its change
 * in the log, so values sent before one reset must differ. The allocation measure counts
 * allocations made on the calling thread while it queues frames.
 */
#include "HubLatencyBenchmarks.h"

#include "AllocationCounter.h"
#include "BareHop.h"
#include "BenchmarkSupport.h"
#include "LoopbackSetup.h"
#include "PlainWriter.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace BenchmarkSupport;

namespace
{
/** Milliseconds from queueing one change to the hub's read of it, or a negative number. */
double timeOneChange (LoopbackSetup& setup, const std::function<bool (uint16_t)>& send, uint16_t value)
{
    // Clears earlier arrivals so that waitForCount(1) counts only this change.
    setup.log.reset();
    const auto queued = Clock::now();

    // A refused send, or no read by the hub within a second, gives -1, which callers leave out of
    // their figures.
    if (!send (value) || !setup.log.waitForCount (1, 1s))
        return -1.0;

    // The value is the key for the hub's arrival time, which is why each sender uses its own range
    // of values.
    return toMilliseconds (setup.log.getTime (value) - queued);
}

long countOver (const std::vector<double>& milliseconds, double limit)
{
    // Strictly greater: a change of exactly 1 ms is not counted over 1 ms.
    return long (std::count_if (milliseconds.begin(), milliseconds.end(), [limit] (double ms) { return ms > limit; }));
}

void printTail (const char* what, const std::vector<double>& milliseconds)
{
    std::printf ("  %-40s over 1 ms: %ld, over 2 ms: %ld\n", what, countOver (milliseconds, 1.0),
                 countOver (milliseconds, 2.0));
}

void measureIsolatedChanges (LoopbackSetup& setup, int samples)
{
    // Changes come at random moments, 5 to 25 ms apart, as a person's would. Each one through the
    // communicator is followed by one written straight to the hub's socket from the calling
    // thread, and one handed to another thread that writes it (the bare hop), so that all three
    // meet the same conditions on the machine.
    std::mt19937 random (7);
    // Microseconds, so pauses fall between 5 and 25 ms.
    std::uniform_int_distribution<int> pause (5000, 25000);
    PlainWriter plain (setup.hub.getPort());
    BareHop hop (setup.hub.getPort());
    std::vector<double> isolated, plainWrites, hops;
    int slowAfterKeepAlive = 0;

    // Records only non-negative latencies, pauses after every attempt, even a failed one, and
    // returns the latency so the caller can relate it to the keep-alive.
    const auto timeInto = [&] (std::vector<double>& figures, const std::function<bool (uint16_t)>& send, uint16_t value)
    {
        const auto latency = timeOneChange (setup, send, value);

        if (latency >= 0)
            figures.push_back (latency);

        std::this_thread::sleep_for (std::chrono::microseconds (pause (random)));
        return latency;
    };

    for (int i = 0; i < samples; ++i)
    {
        const auto queued = Clock::now();
        const auto latency = timeInto (
            isolated, [&] (uint16_t value) { return setup.connection->sendControl (uint8_t (i % 22), value); },
            uint16_t (i));

        // Negative when a keep-alive was written after the change was queued.
        const auto sinceKeepAlive = toMilliseconds (queued - setup.lastKeepAlive.load());
        // Counts changes slower than 2 ms that were queued from 0.2 ms before to 5 ms after the
        // last keep-alive's write.
        slowAfterKeepAlive += latency > 2.0 && sinceKeepAlive > -0.2 && sinceKeepAlive < 5.0 ? 1 : 0;

        // Values 10000 + i and 20000 + i stay apart from the communicator's i only while there are
        // fewer than 10000 samples.
        timeInto (
            plainWrites, [&] (uint16_t value) { return plain.sendControl (1, value); }, uint16_t (10000 + i));
        timeInto (
            hops, [&] (uint16_t value) { return hop.sendControl (1, value); }, uint16_t (20000 + i));
    }

    printDistribution ("isolated change", isolated);
    printDistribution ("same, written straight to the socket", plainWrites);
    printDistribution ("same, through a bare two-thread hop", hops);
    printTail ("isolated change", isolated);
    printTail ("straight to the socket", plainWrites);
    printTail ("bare two-thread hop", hops);
    std::printf ("  isolated changes over 2 ms queued within 5 ms after a keep-alive's write: %d\n",
                 slowAfterKeepAlive);

    // The floor of 1e-9 keeps the division finite when there are no hop figures, since percentile
    // gives 0 for none.
    const auto ratio = percentile (isolated, 0.99) / std::max (percentile (hops, 0.99), 1e-9);
    std::printf ("  isolated change p99 against the bare hop's: %.2f x (goal at most 1.5 x: %s)\n"
                 "  main before, on this machine: isolated median 0.075 ms, p99 2.98 ms; straight to the socket p99 "
                 "0.163 ms\n",
                 ratio, ratio <= 1.5 ? "met" : "missed");
}

void measureBursts (LoopbackSetup& setup, int numBursts)
{
    std::vector<double> bursts;

    for (int burst = 0; burst < numBursts; ++burst)
    {
        setup.log.reset();
        // Each burst gets 22 distinct values: burst 3 sends 30066 to 30087, and the highest, 32199
        // at burst 99, stays within uint16_t.
        const auto base = uint16_t (30000 + (burst % 100) * 22);
        const auto queued = Clock::now();

        for (int id = 0; id < 22; ++id)
            setup.connection->sendControl (uint8_t (id), uint16_t (base + id));

        // A burst not fully read within a second is left out of the figures.
        if (setup.log.waitForCount (22, 1s))
        {
            // Starting from the queueing time, the maximum over the 22 arrival times gives when
            // the last of them was read.
            auto last = queued;

            for (int id = 0; id < 22; ++id)
                last = std::max (last, setup.log.getTime (uint16_t (base + id)));

            bursts.push_back (toMilliseconds (last - queued));
        }

        std::this_thread::sleep_for (20ms);
    }

    printDistribution ("burst of 22, all received", bursts);
}
} // namespace

namespace HubLatencyBenchmarks
{
void measureLatency (int isolatedSamples, int bursts)
{
    std::printf ("Control latency, queueing to the hub's read (loopback, simulator):\n");
    LoopbackSetup setup;

    // Without a registered instance, nothing is measured.
    if (!setup.isReady())
    {
        std::printf ("  the instance did not register\n");
        return;
    }

    measureIsolatedChanges (setup, isolatedSamples);
    measureBursts (setup, bursts);
}

void measureAllocations()
{
    std::printf ("Allocations of the queueing thread:\n");
    LoopbackSetup setup;

    if (!setup.isReady())
        return;

    constexpr int rounds = 50;
    long queued = 0;
    Clock::duration spent {};
    // The counter is per thread, so only allocations made by this thread's sendControl calls are
    // counted.
    const auto before = AllocationCounter::getCountOfThisThread();

    for (int round = 0; round < rounds; ++round)
    {
        const auto start = Clock::now();

        for (int id = 0; id < 22; ++id)
            queued += setup.connection->sendControl (uint8_t (id), uint16_t (round)) ? 1 : 0;

        // Only the sendControl calls are timed; the sleep that follows lets the link drain outside
        // the measured span.
        spent += Clock::now() - start;
        std::this_thread::sleep_for (10ms);
    }

    // Allocations are divided by the frames accepted (at least 1), while time is divided by all
    // 1100 calls, refused ones included.
    std::printf ("  %ld frames queued: %.2f allocations per frame, %.0f ns per sendControl call\n", queued,
                 double (AllocationCounter::getCountOfThisThread() - before) / double (std::max (queued, 1L)),
                 std::chrono::duration<double, std::nano> (spent).count() / double (rounds * 22));
}
} // namespace HubLatencyBenchmarks
