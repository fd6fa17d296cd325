#include "BigSessionBenchmark.h"

#include "BenchmarkSupport.h"
#include "ProcessThreads.h"

#include "hub/HubConnection.h"
#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

using namespace std::chrono_literals;
using namespace BenchmarkSupport;

namespace
{
constexpr int numInstances = 64;
constexpr int thresholdControl = 21; // 256 steps: room for a value of each instance's own

/** The instances of a session, each with the state its host keeps for it and the values it holds. */
struct Session
{
    std::vector<std::unique_ptr<KolvarControlAudioProcessor>> processors;
    std::vector<juce::MemoryBlock> states;
    std::vector<HubSimulator::Controls> values;
};

/** Every parameter at a value that differs from the unit's default, the threshold also from the
    other instances', so that only this instance's dump brings its unit in step. */
HubSimulator::Controls setInstanceValues (KolvarControlAudioProcessor& processor, int instance)
{
    const auto defaults = HubSimulator::getDefaultControls();
    HubSimulator::Controls values {};

    for (int id = 0; id < HubProtocol::numControls; ++id)
    {
        auto* parameter = processor.getParameterTree().getParameter (juce::String (id));
        const auto maximum = int (parameter->getNormalisableRange().end);
        const auto value = id == thresholdControl             ? (defaults[size_t (id)] + 1 + instance) % (maximum + 1)
                           : defaults[size_t (id)] == maximum ? 0
                                                              : maximum;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (float (value)));
        values[size_t (id)] = uint16_t (value);
    }

    return values;
}

/** The state a host keeps for an instance: the parameter tree, then the selected unit, the
    preset-modified flag and the preset name. */
juce::MemoryBlock makeState (KolvarControlAudioProcessor& processor, const std::string& unitName)
{
    juce::MemoryBlock state;
    juce::MemoryOutputStream stream (state, false);
    processor.getParameterTree().copyState().writeToStream (stream);
    stream.write (unitName.c_str(), unitName.size() + 1);
    stream.writeByte (0);
    stream.writeByte (0);
    return state;
}

/** 64 instances, not yet restored, so their links have not started. */
Session makeSession (int port)
{
    Session session;
    const auto unitNames = HubSimulator::makeUnitNames (numInstances);

    for (int i = 0; i < numInstances; ++i)
    {
        session.processors.push_back (std::make_unique<KolvarControlAudioProcessor> (port));
        session.values.push_back (setInstanceValues (*session.processors.back(), i));
        session.states.push_back (makeState (*session.processors.back(), unitNames[size_t (i)]));
    }

    return session;
}

/** As a host opening the session does: one instance after the other, on one thread. */
void restoreAll (Session& session)
{
    for (size_t i = 0; i < session.processors.size(); ++i)
        session.processors[i]->setStateInformation (session.states[i].getData(), int (session.states[i].getSize()));
}

bool isInStep (const HubSimulator& hub, const Session& session)
{
    const auto units = hub.getUnits();
    const auto names = HubSimulator::makeUnitNames (numInstances);

    for (size_t i = 0; i < names.size(); ++i)
    {
        const auto unit = std::find_if (units.begin(), units.end(), [&] (const auto& u) { return u.name == names[i]; });

        if (unit == units.end() || unit->holder == 0 || unit->controls != session.values[i])
            return false;
    }

    return true;
}

/** The simulator serving 64 units, noting when it first and last answered a registration with its list. */
struct SessionHub
{
    explicit SessionHub (int port)
        : hub (optionsFor (port))
    {
        hub.setMessageObserver (
            [this] (int, const HubFrameReader::Message& message)
            {
                auto none = Clock::time_point();

                if (message.tag != "PLUG")
                    return;

                lastListing = Clock::now();
                firstListing.compare_exchange_strong (none, lastListing.load());
            });
        hub.start();
    }

    static HubSimulator::Options optionsFor (int port)
    {
        auto options = HubSimulator::onFreePort (numInstances);
        options.port = port;
        return options;
    }

    std::atomic<Clock::time_point> firstListing {}, lastListing {};
    HubSimulator hub;
};

int findFreePort()
{
    const SessionHub probe (0);
    return probe.hub.getPort();
}

/** What the instances cost, told apart by the threads started since they were made: threads,
    memory, and CPU while idle. */
void printCost (const ProcessThreads& beforeInstances, double residentMiB, double heapMiB, double idleSeconds)
{
    const auto threads = ProcessThreads().without (beforeInstances);
    std::printf ("  the 64 instances, every unit held: %zu threads (%.1f each), %.1f MiB of heap (%.2f MiB each), "
                 "%.1f MiB more resident\n",
                 threads.size(), double (threads.size()) / numInstances, heapMiB, heapMiB / numInstances, residentMiB);

    std::this_thread::sleep_for (1s);
    const auto cpuBefore = ProcessThreads::getCpuMs (threads);
    std::this_thread::sleep_for (std::chrono::duration<double> (idleSeconds));
    const auto percent = (ProcessThreads::getCpuMs (threads) - cpuBefore) / (idleSeconds * 10.0);
    std::printf ("  their idle CPU over %.0f s, no meter readings: %.3f %% of one core in all, %.4f %% per instance "
                 "(main, registered without units: 0.0057 %%)\n",
                 idleSeconds, percent, percent / numInstances);
}

struct Figures
{
    std::vector<double> restoreCalls, fromRestore, fromHubStart, toFirstListing, fromFirstListing, listingSpread,
        fromLastListing;
};

void runWithHubUp (Figures& figures, bool measureCost, double idleSeconds)
{
    SessionHub sessionHub (0);
    const ProcessThreads withHub;
    const auto residentBefore = ProcessThreads::getResidentMiB();
    const auto heapBefore = ProcessThreads::getHeapInUseMiB();

    auto session = makeSession (sessionHub.hub.getPort());
    const auto restored = Clock::now();
    restoreAll (session);
    figures.restoreCalls.push_back (toMilliseconds (Clock::now() - restored));

    if (!sessionHub.hub.waitUntil ([&] { return isInStep (sessionHub.hub, session); }, 20s))
    {
        std::printf ("  hub up: not every unit in step within 20 s\n");
        return;
    }

    figures.fromRestore.push_back (toMilliseconds (Clock::now() - restored));

    if (measureCost)
        printCost (withHub, ProcessThreads::getResidentMiB() - residentBefore,
                   ProcessThreads::getHeapInUseMiB() - heapBefore, idleSeconds);
}

void runWithHubLate (Figures& figures, std::mt19937& random)
{
    const auto port = findFreePort();
    auto session = makeSession (port);
    restoreAll (session);

    // The studio switches the hub on a while after the session is open.
    std::this_thread::sleep_for (std::chrono::milliseconds (std::uniform_int_distribution<int> (500, 2500) (random)));
    const auto started = Clock::now();
    SessionHub sessionHub (port);

    if (!sessionHub.hub.waitUntil ([&] { return isInStep (sessionHub.hub, session); }, 20s))
    {
        std::printf ("  hub late: not every unit in step within 20 s\n");
        return;
    }

    const auto inStep = Clock::now();
    figures.fromHubStart.push_back (toMilliseconds (inStep - started));
    figures.toFirstListing.push_back (toMilliseconds (sessionHub.firstListing.load() - started));
    figures.fromFirstListing.push_back (toMilliseconds (inStep - sessionHub.firstListing.load()));
    figures.listingSpread.push_back (toMilliseconds (sessionHub.lastListing.load() - sessionHub.firstListing.load()));
    figures.fromLastListing.push_back (toMilliseconds (inStep - sessionHub.lastListing.load()));
    session.processors.clear(); // before the hub goes, so that no instance sees it go
}

/** CPU of 64 hub links trying to reach a hub that is not there yet, with the given pause after
    each failed attempt: what a shorter pause, which a late hub would be found sooner with, costs. */
void printWaitingCost (std::chrono::milliseconds pause, double seconds)
{
    const auto port = findFreePort();
    const ProcessThreads before;
    SilentHandler handler;
    HubLinkTimings timings;
    timings.pauseAfterFailedAttempt = pause;
    std::vector<std::unique_ptr<HubConnection>> links;

    for (int i = 0; i < numInstances; ++i)
    {
        links.push_back (std::make_unique<HubConnection> (handler, port, timings));
        links.back()->start (instanceName (i), 7777);
    }

    const auto threads = ProcessThreads().without (before);
    const auto cpuBefore = ProcessThreads::getCpuMs (threads);
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
    const auto percent = (ProcessThreads::getCpuMs (threads) - cpuBefore) / (seconds * 10.0);
    std::printf ("  64 links waiting for a hub, %4lld ms pause after a refused attempt: %.3f %% of one core in all, "
                 "%.4f %% per link\n",
                 (long long) pause.count(), percent, percent / numInstances);
}
} // namespace

namespace BigSessionBenchmark
{
void measureBigSession (int runs, double idleSeconds)
{
    std::printf ("A session of %d instances coming back, each restoring its own unit (loopback, simulator):\n",
                 numInstances);
    Figures up, late;
    std::mt19937 random (20);

    for (int run = 0; run < runs; ++run)
        runWithHubUp (up, run == 0, idleSeconds);

    for (int run = 0; run < runs; ++run)
        runWithHubLate (late, random);

    printDistribution ("hub up: the 64 restore calls", up.restoreCalls);
    printDistribution ("hub up: restore to all 64 in step", up.fromRestore);
    printDistribution ("hub late: hub start to all 64 in step", late.fromHubStart);
    printDistribution ("hub late: hub start to first listing", late.toFirstListing);
    printDistribution ("hub late: first listing to all in step", late.fromFirstListing);
    printDistribution ("hub late: first listing to the last", late.listingSpread);
    printDistribution ("hub late: last listing to all in step", late.fromLastListing);
    std::printf ("  goals: at most 1000 ms with the hub up and from the late hub's start, at most 100 ms from its "
                 "first listing\n");

    for (const auto pause : { 2000ms, 500ms })
        printWaitingCost (pause, idleSeconds);
}
} // namespace BigSessionBenchmark
