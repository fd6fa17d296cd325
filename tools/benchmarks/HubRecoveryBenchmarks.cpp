/*
 * Measures, against the hub simulator on a loopback port, how long a hub link takes to register
 * and how long a plug-in instance takes to bring its held unit back in step after the simulator is
 * destroyed and rebuilt on the same port. Each round's milliseconds go into vectors that
 * printDistribution summarises. A round that times out prints a line and is left out of the
 * figures. Every figure is taken twice: from the client's own action, and from the connectedAt the
 * simulator records for its first client.
 */
#include "HubRecoveryBenchmarks.h"

#include "BenchmarkSupport.h"

#include "hub/HubConnection.h"
#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"

#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

using namespace std::chrono_literals;
using namespace BenchmarkSupport;

namespace
{
/** Notes when the registration was acknowledged. */
class RegistrationClock : public SilentHandler
{
public:
    void connectionStateChanged (const int& state) override
    {
        // Only state 1 stamps the time, and a later state 1 overwrites it, so the loaded value is
        // the last such stamp.
        if (state == 1)
            acknowledgedAt = Clock::now();
    }

    std::atomic<Clock::time_point> acknowledgedAt {};
};

// measureHubFlaps passes 0 for the first simulator and then the port that simulator reported, so
// each restarted simulator listens where the instance already connects.
HubSimulator::Options unitsOnPort (int port)
{
    auto options = HubSimulator::onFreePort (1);
    options.port = port;
    return options;
}

/** Every parameter set to a value that differs from the unit's default, so that only a dump
    brings the unit in step. Returns the instance's integer values. */
HubSimulator::Controls setDistinctValues (KolvarControlAudioProcessor& processor)
{
    const auto defaults = HubSimulator::getDefaultControls();
    HubSimulator::Controls values {};

    for (int id = 0; id < HubProtocol::numControls; ++id)
    {
        auto* parameter = processor.getParameterTree().getParameter (juce::String (id));
        const auto maximum = int (parameter->getNormalisableRange().end);
        // Choosing the maximum, or 0 when the maximum is the default, keeps each value off its
        // default: a range ending at 127 with default 64 gets 127, and one whose default is 127
        // gets 0.
        const auto value = defaults[size_t (id)] == maximum ? 0 : maximum;
        // The parameter takes a normalised 0..1 value, so the integer is converted through the
        // parameter's own range first.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (float (value)));
        values[size_t (id)] = uint16_t (value);
    }

    return values;
}

bool isInStep (const HubSimulator& hub, const HubSimulator::Controls& values)
{
    // The single unit is looked up by the first generated name, the one measureHubFlaps selects.
    // It counts as in step only when it has a holder and all its controls equal the given values.
    const auto unit = hub.findUnit (HubSimulator::makeUnitNames (1).front());
    return unit && unit->holder != 0 && unit->controls == values;
}
} // namespace

namespace HubRecoveryBenchmarks
{
void measureRegistration (int rounds)
{
    std::printf ("Registration of a new instance (loopback, simulator):\n");
    // One simulator serves every round, while each round builds a fresh handler and connection.
    HubSimulator hub (HubSimulator::onFreePort (1));
    hub.start();
    std::vector<double> fromStart, fromAccept;

    for (int round = 0; round < rounds; ++round)
    {
        RegistrationClock handler;
        HubConnection connection (handler, hub.getPort());
        const auto started = Clock::now();
        connection.start (instanceName (round), 7777);

        // The client list must also be non-empty, because fromAccept reads the first client's
        // connectedAt.
        if (!waitUntil ([&] { return connection.isRegistered(); }, 10s) || hub.getClients().empty())
        {
            std::printf ("  round %d: not registered within 10 s\n", round);
            continue;
        }

        const auto acknowledged = handler.acknowledgedAt.load();
        fromStart.push_back (toMilliseconds (acknowledged - started));
        fromAccept.push_back (toMilliseconds (acknowledged - hub.getClients().front().connectedAt));

        connection.stop();
        // Waiting for the hub to drop the client makes front() in the next round refer to that
        // round's new client.
        waitUntil ([&] { return hub.getClients().empty(); }, 10s);
    }

    printDistribution ("start to acknowledged", fromStart);
    printDistribution ("hub accepts to acknowledged", fromAccept);
}

void measureHubFlaps (int flaps)
{
    std::printf ("Hub killed and restarted while an instance holds a unit (loopback, simulator):\n");
    auto hub = std::make_unique<HubSimulator> (unitsOnPort (0));
    hub->start();
    const auto port = hub->getPort();

    KolvarControlAudioProcessor processor (port);
    const auto values = setDistinctValues (processor);
    juce::MemoryBlock state;
    processor.getStateInformation (state); // starts the link

    if (!waitUntil ([&] { return processor.isHubRegistered(); }, 10s))
    {
        std::printf ("  the instance did not register\n");
        return;
    }

    // The unit is selected only after registration.
    processor.hardwareSelected (HubSimulator::makeUnitNames (1).front());

    if (!waitUntil ([&] { return isInStep (*hub, values); }, 10s))
    {
        std::printf ("  the unit did not take the instance's values\n");
        return;
    }

    // Seed 11 makes the sequence of down times, 0 to 1000 ms, the same on every run.
    std::mt19937 random (11);
    std::uniform_int_distribution<int> downTimeMs (0, 1000);
    std::vector<double> fromRestart, fromAccept;

    for (int flap = 0; flap < flaps; ++flap)
    {
        // Destroying the simulator drops the connection. Waiting until the instance sees itself
        // unregistered makes each restart begin from a lost link.
        hub.reset();
        waitUntil ([&] { return !processor.isHubRegistered(); }, 10s);
        std::this_thread::sleep_for (std::chrono::milliseconds (downTimeMs (random)));

        // The new simulator starts with fresh units, so isInStep holds only once the instance has
        // claimed the unit again and sent its values.
        hub = std::make_unique<HubSimulator> (unitsOnPort (port));
        hub->start();
        const auto restarted = Clock::now();

        if (!waitUntil ([&] { return isInStep (*hub, values); }, 10s))
        {
            std::printf ("  flap %d: not back in step within 10 s\n", flap);
            continue;
        }

        const auto inStep = Clock::now();
        fromRestart.push_back (toMilliseconds (inStep - restarted));
        // front() is the first client the new simulator accepted.
        fromAccept.push_back (toMilliseconds (inStep - hub->getClients().front().connectedAt));
    }

    printDistribution ("restart to claimed with 22 values", fromRestart);
    printDistribution ("hub accepts to claimed with 22 values", fromAccept);
}
} // namespace HubRecoveryBenchmarks
