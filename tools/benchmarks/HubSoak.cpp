// Soak of the hub link: plug-in instances hold units while the hub program is killed and
// restarted again and again, and values change on both sides, on the instances and on the units.
// At the end every unit must hold its instance's values. Run by tools/soak-hub-link.sh:
//   kolvar-hub-soak --hub PATH-TO-kolvar-hub [--flaps N] [--instances N] [--seed N]
// Prints its figures; exits with 0 when every unit ended in step and the hub never crashed.

#include "BenchmarkSupport.h"
#include "HubProcess.h"

#include "plugin/KolvarControlAudioProcessor.h"

#include <Poco/Net/ServerSocket.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>

using namespace std::chrono_literals;
using namespace BenchmarkSupport;

namespace
{
struct Options
{
    std::string hubPath;
    int flaps = 100;
    int instances = 4;
    unsigned seed = 1;
};

using Values = std::array<uint16_t, HubProtocol::numControls>;

int findFreePort()
{
    Poco::Net::ServerSocket socket (Poco::Net::SocketAddress ("127.0.0.1", 0));
    return socket.address().port();
}

std::string unitName (int index) { return "Kolvar-00" + std::to_string (index + 1); }

class Soak
{
public:
    explicit Soak (const Options& optionsToUse)
        : options (optionsToUse),
          random (optionsToUse.seed),
          hub (optionsToUse.hubPath, findFreePort(), optionsToUse.instances)
    {
    }

    int run()
    {
        if (!hub.start() || !startInstances())
        {
            std::printf ("soak: the hub or the instances did not start\n");
            return 1;
        }

        const auto started = Clock::now();
        std::thread changer ([this] { changeValues(); });

        for (int flap = 0; flap < options.flaps; ++flap)
            doFlap (flap);

        changing = false;
        changer.join();
        const auto settled = Clock::now();
        const bool inStep = waitUntil ([this] { return isInStep(); }, 15s);

        std::printf ("Soak: %d flaps of the hub with %d instances in %.0f s (seed %u)\n", options.flaps,
                     options.instances, std::chrono::duration<double> (settled - started).count(), options.seed);
        std::printf ("  changes on the instances %ld, moves on the units %ld, hub crashes %d\n", numChanges.load(),
                     numMoves, numCrashes);
        printDistribution ("hub restart to every unit held again", recoveries);
        std::printf ("  every unit holds its instance's values: %s", inStep ? "yes" : "NO");
        std::printf (inStep ? " (%.0f ms after the changes stopped)\n" : "\n", toMilliseconds (Clock::now() - settled));
        return inStep && numCrashes == 0 && failedRecoveries == 0 ? 0 : 1;
    }

private:
    bool startInstances()
    {
        for (int i = 0; i < options.instances; ++i)
        {
            instances.push_back (std::make_unique<KolvarControlAudioProcessor> (hub.getPort()));
            juce::MemoryBlock state;
            instances.back()->getStateInformation (state); // starts the link
        }

        for (int i = 0; i < options.instances; ++i)
        {
            if (!waitUntil ([&] { return instances[size_t (i)]->isHubRegistered(); }, 10s))
                return false;

            instances[size_t (i)]->hardwareSelected (unitName (i));
        }

        return waitUntil ([this] { return areAllHeld(); }, 10s);
    }

    /** Changes a random control of a random instance every few milliseconds, as automation would. */
    void changeValues()
    {
        std::mt19937 changes (options.seed + 1);

        while (changing)
        {
            auto& instance = *instances[changes() % instances.size()];
            auto* parameter = instance.getParameterTree().getParameter (juce::String (changes() % 22));
            const auto steps = unsigned (parameter->getNormalisableRange().end) + 1;
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (float (changes() % steps)));
            ++numChanges;
            std::this_thread::sleep_for (2ms);
        }
    }

    /** The hub up for a while with controls moved on its units, then killed, then restarted
        after a pause of up to 3 s; the time until every unit is held again is noted. */
    void doFlap (int flap)
    {
        const auto upUntil = Clock::now() + std::chrono::milliseconds (random() % 2000);

        while (Clock::now() < upUntil)
        {
            moveRandomControl();
            std::this_thread::sleep_for (20ms);
        }

        if (!hub.kill())
            ++numCrashes;

        std::this_thread::sleep_for (std::chrono::milliseconds (random() % 3000));

        if (!hub.start())
        {
            std::printf ("  flap %d: the hub did not start again\n", flap);
            ++failedRecoveries;
            return;
        }

        const auto restarted = Clock::now();

        if (waitUntil ([this] { return areAllHeld(); }, 10s))
            recoveries.push_back (toMilliseconds (Clock::now() - restarted));
        else
            ++failedRecoveries;
    }

    void moveRandomControl()
    {
        const auto unit = int (random() % instances.size());
        const auto control = int (random() % 22);
        const auto* parameter = instances.front()->getParameterTree().getParameter (juce::String (control));
        const auto steps = unsigned (parameter->getNormalisableRange().end) + 1;
        hub.moveControl (unit + 1, control, int (random() % steps));
        ++numMoves;
    }

    bool areAllHeld()
    {
        const auto units = hub.listUnits();
        return !units.empty() && std::all_of (units.begin(), units.end(), [] (const auto& unit) { return unit.held; });
    }

    bool isInStep()
    {
        const auto units = hub.listUnits();

        for (size_t i = 0; i < units.size(); ++i)
            if (!units[i].held || units[i].controls != getValues (*instances[i]))
                return false;

        return !units.empty();
    }

    static Values getValues (KolvarControlAudioProcessor& instance)
    {
        Values values {};

        for (int id = 0; id < HubProtocol::numControls; ++id)
            values[size_t (id)] = uint16_t (*instance.getParameterTree().getRawParameterValue (juce::String (id)));

        return values;
    }

    const Options options;
    std::mt19937 random;
    HubProcess hub;
    std::vector<std::unique_ptr<KolvarControlAudioProcessor>> instances;
    std::atomic<bool> changing { true };
    std::atomic<long> numChanges { 0 };
    long numMoves = 0;
    int numCrashes = 0;
    int failedRecoveries = 0;
    std::vector<double> recoveries;
};

bool parseOptions (int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i], value = argv[i + 1];

        if (option == "--hub")
            options.hubPath = value;
        else if (option == "--flaps")
            options.flaps = std::stoi (value);
        else if (option == "--instances")
            options.instances = std::stoi (value);
        else if (option == "--seed")
            options.seed = unsigned (std::stoul (value));
        else
            return false;
    }

    return !options.hubPath.empty() && options.instances >= 1 && options.instances <= 9 && argc % 2 == 1;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (!parseOptions (argc, argv, options))
    {
        std::fprintf (stderr, "usage: kolvar-hub-soak --hub PATH [--flaps N] [--instances 1-9] [--seed N]\n");
        return 2;
    }

    std::setvbuf (stdout, nullptr, _IOLBF, 0);
    std::signal (SIGPIPE, SIG_IGN); // a killed hub's console must not end the soak

    // The instances keep their presets and settings under HOME: give them a folder of their own.
    const auto home = std::filesystem::temp_directory_path() / ("kolvar-soak-home-" + std::to_string (getpid()));
    std::filesystem::create_directories (home);
    setenv ("HOME", home.c_str(), 1);
    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = Soak (options).run();
        juce::DeletedAtShutdown::deleteAll();
    }
    std::filesystem::remove_all (home);
    return result;
}
