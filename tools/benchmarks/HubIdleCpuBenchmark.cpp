/*
 * Measures what registered hub links cost while idle, with the hub served from a ChildHub so that
 * this process's CPU figures hold only the links. For each count of instances it starts the links,
 * waits for them to register, samples process CPU time and voluntary context switches across a
 * quiet interval, prints the rates and stops the links.
 */
#include "HubIdleCpuBenchmark.h"

#include "BenchmarkSupport.h"
#include "ChildHub.h"

#include "hub/HubConnection.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace BenchmarkSupport;

namespace
{
// User plus system CPU of the whole process from getrusage; the voluntary context switches it
// reports stand in for wake-ups.
double getProcessCpuSeconds (long& voluntarySwitches)
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    voluntarySwitches = usage.ru_nvcsw;
    const auto seconds = [] (const timeval& t)
    {
        return double (t.tv_sec) + double (t.tv_usec) / 1e6;
    };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

void measureInstances (int instances, double seconds, int port)
{
    SilentHandler handler;
    std::vector<std::unique_ptr<HubConnection>> connections;

    for (int i = 0; i < instances; ++i)
    {
        connections.push_back (std::make_unique<HubConnection> (handler, port));
        connections.back()->start (instanceName (i), 7777);
    }

    // The outcome only labels the printed line; measurement goes on even when not all links
    // registered.
    const bool registered = waitUntil (
        [&] {
            return std::all_of (connections.begin(), connections.end(),
                                [] (const auto& c) { return c->isRegistered(); });
        },
        20s);

    // A second's pause, so the registration traffic falls outside the sampled interval.
    std::this_thread::sleep_for (1s);
    long switchesBefore = 0, switchesAfter = 0;
    const auto cpuBefore = getProcessCpuSeconds (switchesBefore);
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
    const auto cpu = getProcessCpuSeconds (switchesAfter) - cpuBefore;

    // CPU seconds over wall seconds as a percentage of one core: 0.05 s of CPU over 10 s prints
    // 0.500 %.
    std::printf (
        "  %3d instances%s: %6.3f %% of one core in all, %7.4f %% per instance, %5.1f wake-ups/s per instance\n",
        instances, registered ? "" : " (not all registered)", 100.0 * cpu / seconds, 100.0 * cpu / seconds / instances,
        double (switchesAfter - switchesBefore) / seconds / instances);

    for (auto& connection : connections)
        connection->stop();
}
} // namespace

namespace HubIdleCpuBenchmark
{
void measureIdleCpu (double seconds)
{
    // Made first, before any link starts a thread, since ChildHub forks.
    ChildHub childHub;
    std::printf ("Idle CPU of registered instances over %.0f s (hub in a child process):\n", seconds);

    for (const int instances : { 1, 16, 64 })
        measureInstances (instances, seconds, childHub.getPort());
}
} // namespace HubIdleCpuBenchmark
