// Figures of the hub link, printed for a person to read; run by hand, not by CI:
//   kolvar-hub-benchmarks [--quick]
//
// - registration: from a new instance's start to the hub's acknowledgement;
// - recovery: an instance holding a unit while the hub is killed and restarted, until the unit
//   is claimed again with all 22 values;
// - latency from queueing a control change to the hub having read it, for isolated changes and
//   for bursts of 22, against the simulator on a loopback port, beside the same change written
//   straight to the socket and handed to a bare two-thread hop;
// - allocations made by the queueing thread per queued frame;
// - idle CPU of 1, 16 and 64 registered instances over 10 s, with the hub in a child process;
// - a session of 64 instances restoring their units, with the hub up and with the hub started
//   late, the threads, memory and idle CPU of those instances, and the CPU of 64 links waiting
//   for a hub that is not there;
// - decoding throughput of parseFrames against memcpy of the same bytes.

#include "BigSessionBenchmark.h"
#include "FrameDecodeBenchmark.h"
#include "HubIdleCpuBenchmark.h"
#include "HubLatencyBenchmarks.h"
#include "HubRecoveryBenchmarks.h"

#include <juce_events/juce_events.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
struct Options
{
    int registrationRounds = 20;
    int hubFlaps = 20;
    int isolatedSamples = 3000; // a tail of about 1 % needs thousands to place its p99
    int bursts = 200;
    double idleSeconds = 10.0;
    int sessionRuns = 5;
    long decodeRounds = 200000;
};
} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (argc > 1 && std::strcmp (argv[1], "--quick") == 0)
        options = { 5, 5, 300, 50, 3.0, 2, 20000 };

    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    // First, while this process has no other thread: fork cannot copy a lock another thread holds.
    HubIdleCpuBenchmark::measureIdleCpu (options.idleSeconds);

    // The processor keeps its presets and settings under HOME: give it a folder of its own.
    const auto home = std::filesystem::temp_directory_path() / ("kolvar-benchmark-home-" + std::to_string (getpid()));
    std::filesystem::create_directories (home);
    setenv ("HOME", home.c_str(), 1);
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        HubRecoveryBenchmarks::measureRegistration (options.registrationRounds);
        HubRecoveryBenchmarks::measureHubFlaps (options.hubFlaps);
        HubLatencyBenchmarks::measureLatency (options.isolatedSamples, options.bursts);
        HubLatencyBenchmarks::measureAllocations();
        BigSessionBenchmark::measureBigSession (options.sessionRuns, options.idleSeconds);
        FrameDecodeBenchmark::measureDecoding (options.decodeRounds);
        juce::DeletedAtShutdown::deleteAll();
    }
    std::filesystem::remove_all (home);
    return 0;
}
