// Figures of the hub link, printed for a person to read; run by hand, not by CI:
//   kolvar-hub-benchmarks [--quick]
//
// - registration: from a new instance's start to the hub's acknowledgement;
// - recovery: an instance holding a unit while the hub is killed and restarted, until the unit
//   is claimed again with all 22 values;
// - latency from queueing a control change to the hub having read it, for isolated changes and
//   for bursts of 22, against the simulator on a loopback port;
// - allocations made by the queueing thread per queued frame;
// - idle CPU of 1, 16 and 64 registered instances over 10 s, with the hub in a child process;
// - decoding throughput of parseFrames against memcpy of the same bytes.

#include "BenchmarkSupport.h"
#include "HubRecoveryBenchmarks.h"

#include "hub/FrameParser.h"
#include "hub/FrameWriter.h"
#include "hub/HubConnection.h"
#include "kolvar-hub/HubSimulator.h"

#include <Poco/Net/StreamSocket.h>
#include <juce_events/juce_events.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace BenchmarkSupport;

//==============================================================================
// Allocations are counted per thread, to tell those of the queueing thread from the others'.
// (GCC takes the inlined malloc and free of these replacements for a mismatched pair.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace
{
thread_local long allocationsOfThisThread = 0;
}

void* operator new (std::size_t size)
{
    ++allocationsOfThisThread;

    if (auto* memory = std::malloc (size > 0 ? size : 1))
        return memory;

    throw std::bad_alloc();
}

void operator delete (void* memory) noexcept { std::free (memory); }

void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }

namespace
{
struct Options
{
    int registrationRounds = 20;
    int hubFlaps = 20;
    int isolatedSamples = 1000;
    int bursts = 200;
    double idleSeconds = 10.0;
    long decodeRounds = 200000;
};

//==============================================================================
/** Notes when each control value reaches the hub; values identify the changes. */
class ArrivalLog
{
public:
    void arrived (uint16_t value)
    {
        const std::lock_guard<std::mutex> guard (lock);
        times[value] = Clock::now();
        ++count;
        changed.notify_all();
    }

    void reset()
    {
        const std::lock_guard<std::mutex> guard (lock);
        count = 0;
    }

    bool waitForCount (int expected, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> guard (lock);
        return changed.wait_for (guard, timeout, [&] { return count >= expected; });
    }

    Clock::time_point getTime (uint16_t value)
    {
        const std::lock_guard<std::mutex> guard (lock);
        return times[value];
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::array<Clock::time_point, 65536> times {};
    int count = 0;
};

struct LoopbackSetup
{
    LoopbackSetup()
        : hub (HubSimulator::onFreePort (1))
    {
        hub.setMessageObserver (
            [this] (int, const HubFrameReader::Message& message)
            {
                if (message.tag == "CTRL")
                    log.arrived (message.id);
                else if (message.tag == "PING")
                    lastKeepAlive = Clock::now();
            });
        hub.start();
        connection = std::make_unique<HubConnection> (handler, hub.getPort());
        connection->start (instanceName (0), 7777);
    }

    /** Registered, and past the last wait the send thread makes while the registration is outstanding. */
    bool isReady()
    {
        const bool registered = waitUntil ([this] { return connection->isRegistered(); }, 10s);
        std::this_thread::sleep_for (1100ms);
        return registered;
    }

    ArrivalLog log;
    std::atomic<Clock::time_point> lastKeepAlive {};
    HubSimulator hub;
    SilentHandler handler;
    std::unique_ptr<HubConnection> connection;
};

/** Writes one control frame straight to the hub's socket, as the floor the machine sets. */
class PlainWriter
{
public:
    explicit PlainWriter (int port)
        : socket (Poco::Net::SocketAddress ("127.0.0.1", Poco::UInt16 (port)))
    {
        socket.setNoDelay (true);
    }

    bool sendControl (uint8_t id, uint16_t value)
    {
        std::array<uint8_t, 28> frame;
        const auto size = writeControlChange (frame.data(), id, value);
        return socket.sendBytes (frame.data(), size) == size;
    }

private:
    Poco::Net::StreamSocket socket;
};

/** Milliseconds from queueing one change to the hub's read of it, or a negative number. */
double timeOneChange (LoopbackSetup& setup, const std::function<bool (uint16_t)>& send, uint16_t value)
{
    setup.log.reset();
    const auto queued = Clock::now();

    if (!send (value) || !setup.log.waitForCount (1, 1s))
        return -1.0;

    return toMilliseconds (setup.log.getTime (value) - queued);
}

void measureLatency (const Options& options)
{
    std::printf ("Control latency, queueing to the hub's read (loopback, simulator):\n");
    LoopbackSetup setup;

    if (!setup.isReady())
    {
        std::printf ("  the instance did not register\n");
        return;
    }

    // Changes come at random moments, 5 to 25 ms apart, as a person's would. Each one through the
    // communicator is followed by one written straight to the hub's socket, so that both meet
    // the same conditions on the machine.
    std::mt19937 random (7);
    std::uniform_int_distribution<int> pause (5000, 25000);
    PlainWriter plain (setup.hub.getPort());
    std::vector<double> isolated, plainWrites;
    int slow = 0, slowAfterKeepAlive = 0;

    for (int i = 0; i < options.isolatedSamples; ++i)
    {
        const auto queued = Clock::now();
        const auto latency = timeOneChange (
            setup, [&] (uint16_t value) { return setup.connection->sendControl (uint8_t (i % 22), value); },
            uint16_t (i));

        if (latency >= 0)
            isolated.push_back (latency);

        if (latency > 2.0)
        {
            const auto sinceKeepAlive = toMilliseconds (queued - setup.lastKeepAlive.load());
            ++slow;
            slowAfterKeepAlive += sinceKeepAlive > -0.2 && sinceKeepAlive < 5.0 ? 1 : 0;
        }

        std::this_thread::sleep_for (std::chrono::microseconds (pause (random)));
        const auto plainLatency = timeOneChange (
            setup, [&] (uint16_t value) { return plain.sendControl (1, value); }, uint16_t (10000 + i));

        if (plainLatency >= 0)
            plainWrites.push_back (plainLatency);

        std::this_thread::sleep_for (std::chrono::microseconds (pause (random)));
    }

    printDistribution ("isolated change", isolated);
    printDistribution ("same, written straight to the socket", plainWrites);
    const auto plainSlow = std::count_if (plainWrites.begin(), plainWrites.end(), [] (double ms) { return ms > 2.0; });
    std::printf (
        "  over 2 ms: %d of %zu changes, %d of them queued within 5 ms after a keep-alive's write, which holds\n"
        "  them for the rest of its gathering window; %ld of %zu written straight to the socket\n",
        slow, isolated.size(), slowAfterKeepAlive, long (plainSlow), plainWrites.size());

    std::vector<double> bursts;

    for (int burst = 0; burst < options.bursts; ++burst)
    {
        setup.log.reset();
        const auto base = uint16_t (30000 + (burst % 100) * 22);
        const auto queued = Clock::now();

        for (int id = 0; id < 22; ++id)
            setup.connection->sendControl (uint8_t (id), uint16_t (base + id));

        if (setup.log.waitForCount (22, 1s))
        {
            auto last = queued;

            for (int id = 0; id < 22; ++id)
                last = std::max (last, setup.log.getTime (uint16_t (base + id)));

            bursts.push_back (toMilliseconds (last - queued));
        }

        std::this_thread::sleep_for (20ms);
    }

    printDistribution ("burst of 22, all received", bursts);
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
    const auto before = allocationsOfThisThread;

    for (int round = 0; round < rounds; ++round)
    {
        const auto start = Clock::now();

        for (int id = 0; id < 22; ++id)
            queued += setup.connection->sendControl (uint8_t (id), uint16_t (round)) ? 1 : 0;

        spent += Clock::now() - start;
        std::this_thread::sleep_for (10ms);
    }

    std::printf ("  %ld frames queued: %.2f allocations per frame, %.0f ns per sendControl call\n", queued,
                 double (allocationsOfThisThread - before) / double (std::max (queued, 1L)),
                 std::chrono::duration<double, std::nano> (spent).count() / double (rounds * 22));
}

//==============================================================================
/** The hub for the CPU figures runs in a child process, so that only the instances are measured. */
class ChildHub
{
public:
    ChildHub()
    {
        int channel[2];

        if (pipe (channel) != 0)
            return;

        child = fork();

        if (child == 0)
            serveAndExit (channel[1]);

        close (channel[1]);

        if (read (channel[0], &port, sizeof (port)) != sizeof (port))
            port = 0;

        close (channel[0]);
    }

    ~ChildHub()
    {
        if (child > 0)
        {
            kill (child, SIGTERM);
            waitpid (child, nullptr, 0);
        }
    }

    int getPort() const { return port; }

private:
    [[noreturn]] static void serveAndExit (int channel)
    {
        HubSimulator hub (HubSimulator::onFreePort (0));
        hub.start();
        const int boundPort = hub.getPort();

        if (write (channel, &boundPort, sizeof (boundPort)) != sizeof (boundPort))
            _exit (1);

        pause();
        _exit (0);
    }

    pid_t child = -1;
    int port = 0;
};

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

void measureIdleCpu (int instances, double seconds, int port)
{
    SilentHandler handler;
    std::vector<std::unique_ptr<HubConnection>> connections;

    for (int i = 0; i < instances; ++i)
    {
        connections.push_back (std::make_unique<HubConnection> (handler, port));
        connections.back()->start (instanceName (i), 7777);
    }

    const bool registered = waitUntil (
        [&] {
            return std::all_of (connections.begin(), connections.end(),
                                [] (const auto& c) { return c->isRegistered(); });
        },
        20s);

    std::this_thread::sleep_for (1s);
    long switchesBefore = 0, switchesAfter = 0;
    const auto cpuBefore = getProcessCpuSeconds (switchesBefore);
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
    const auto cpu = getProcessCpuSeconds (switchesAfter) - cpuBefore;

    std::printf (
        "  %3d instances%s: %6.3f %% of one core in all, %7.4f %% per instance, %5.1f wake-ups/s per instance\n",
        instances, registered ? "" : " (not all registered)", 100.0 * cpu / seconds, 100.0 * cpu / seconds / instances,
        double (switchesAfter - switchesBefore) / seconds / instances);

    for (auto& connection : connections)
        connection->stop();
}

//==============================================================================
void keepAlive (const void* pointer) { asm volatile("" : : "r"(pointer) : "memory"); }

double measureDecodeRate (const std::vector<uint8_t>& block, long rounds)
{
    CommandBatch commands;
    commands.reserve (64);
    const auto start = Clock::now();

    for (long i = 0; i < rounds; ++i)
    {
        commands.clear();
        parseFrames (block.data(), uint16_t (block.size()), commands);
        keepAlive (commands.data());
    }

    return double (block.size()) * double (rounds) / std::chrono::duration<double> (Clock::now() - start).count();
}

double measureCopyRate (const std::vector<uint8_t>& block, long rounds)
{
    std::array<uint8_t, 1024> copy;
    const auto start = Clock::now();

    for (long i = 0; i < rounds; ++i)
    {
        keepAlive (block.data());
        std::memcpy (copy.data(), block.data(), block.size());
        keepAlive (copy.data());
    }

    return double (block.size()) * double (rounds) / std::chrono::duration<double> (Clock::now() - start).count();
}

std::vector<uint8_t> makeBlock (const std::function<uint16_t (uint8_t*, int)>& writeFrame)
{
    std::vector<uint8_t> block;
    std::array<uint8_t, 1024> frame;

    for (int i = 0;; ++i)
    {
        const auto size = writeFrame (frame.data(), i);

        if (block.size() + size > 1024)
            return block;

        block.insert (block.end(), frame.begin(), frame.begin() + size);
    }
}

void measureDecoding (const Options& options)
{
    std::printf ("Decoding one read (parseFrames) against memcpy of the same bytes:\n");

    const auto controls =
        makeBlock ([] (uint8_t* frame, int i) { return writeControlChange (frame, uint8_t (i % 22), uint16_t (i)); });
    const auto claims = makeBlock ([] (uint8_t* frame, int) { return writeHardwareTarget (frame, "Kolvar-001"); });
    const auto dumps = makeBlock (
        [] (uint8_t* frame, int)
        {
            ControlValues values;

            for (int id = 0; id < 22; ++id)
                values[uint8_t (id)] = int16_t (id);

            return writeControlDump (frame, values);
        });

    for (const auto& [name, block] :
         { std::pair { "one CTRL per frame", &controls }, std::pair { "one HATG per frame", &claims },
           std::pair { "22 CTRL per frame", &dumps } })
    {
        const auto decode = measureDecodeRate (*block, options.decodeRounds);
        const auto copy = measureCopyRate (*block, options.decodeRounds * 10);
        std::printf ("  %-20s %4zu-byte reads: parseFrames %8.1f MB/s, memcpy %8.1f MB/s (%.0fx)\n", name,
                     block->size(), decode / 1e6, copy / 1e6, copy / decode);
    }
}
} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (argc > 1 && std::strcmp (argv[1], "--quick") == 0)
        options = { 5, 5, 200, 50, 3.0, 20000 };

    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    // First, while this process has no other thread: fork cannot copy a lock another thread holds.
    {
        ChildHub childHub;
        std::printf ("Idle CPU of registered instances over %.0f s (hub in a child process):\n", options.idleSeconds);

        for (const int instances : { 1, 16, 64 })
            measureIdleCpu (instances, options.idleSeconds, childHub.getPort());
    }

    // The processor keeps its presets and settings under HOME: give it a folder of its own.
    const auto home = std::filesystem::temp_directory_path() / ("kolvar-benchmark-home-" + std::to_string (getpid()));
    std::filesystem::create_directories (home);
    setenv ("HOME", home.c_str(), 1);
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        HubRecoveryBenchmarks::measureRegistration (options.registrationRounds);
        HubRecoveryBenchmarks::measureHubFlaps (options.hubFlaps);
        measureLatency (options);
        measureAllocations();
        measureDecoding (options);
        juce::DeletedAtShutdown::deleteAll();
    }
    std::filesystem::remove_all (home);
    return 0;
}
