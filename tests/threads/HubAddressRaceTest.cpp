// Instances whose hosts start them on threads of their own, while Saves in this process and in
// another one send them back and forth between two hubs and the hubs drop their connections: once
// it is quiet, every instance is on the hub saved last, and none on the other.

#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "settings/AppSettings.h"
#include "settings/SharedHubAddress.h"
#include "support/HubAddressSetting.h"
#include "support/MessagePump.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace
{
constexpr int numInstances = 8;
constexpr int numHostThreads = 4;
constexpr int numRounds = 20;

/** Saved as the settings dialog saves: to the file, then every instance of the process told. */
void saveAsTheDialogDoes (const juce::String& address)
{
    storeHubAddress (address);
    SharedHubAddress::getInstance().saved (address);
}
} // namespace

TEST (HubAddressRace, EveryInstanceEndsOnTheAddressSavedLast)
{
    const ReservedPort port;
    const juce::StringArray addresses { "127.62.1.1", "127.62.1.2" };
    std::vector<std::unique_ptr<HubSimulator>> hubs;

    for (const auto& address : addresses)
    {
        HubSimulator::Options options;
        options.bindAddress = address.toStdString();
        options.port = port.getPort();
        options.unitNames = HubSimulator::makeUnitNames (1);
        options.meterHz = 0;
        hubs.push_back (std::make_unique<HubSimulator> (options));
        hubs.back()->start();
    }

    saveAsTheDialogDoes (addresses[0]);
    std::vector<std::unique_ptr<KolvarControlAudioProcessor>> instances;

    for (int i = 0; i < numInstances; ++i)
        instances.push_back (std::make_unique<KolvarControlAudioProcessor> (port.getPort()));

    // The hosts ask for the instances' states, which starts their links; another process saves.
    std::vector<std::thread> threads;

    for (int t = 0; t < numHostThreads; ++t)
        threads.emplace_back (
            [&, t]
            {
                for (int i = t; i < numInstances; i += numHostThreads)
                {
                    juce::MemoryBlock state;
                    instances[(size_t) i]->getStateInformation (state);
                }
            });

    threads.emplace_back (
        [&]
        {
            for (int round = 0; round < numRounds; ++round)
                storeHubAddressAsAnotherProcess (addresses[round % 2]);
        });

    // Meanwhile this process saves, and the hubs drop their links, so that they connect again.
    for (int round = 0; round < numRounds; ++round)
    {
        saveAsTheDialogDoes (addresses[(round + 1) % 2]);
        hubs[(size_t) round % 2]->dropAllConnections();
        ASSERT_TRUE (pumpPendingMessages());
    }

    for (auto& thread : threads)
        thread.join();

    saveAsTheDialogDoes (addresses[1]);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return hubs[1]->getNumRegisteredClients() == numInstances; }, 20s))
        << hubs[1]->getNumRegisteredClients();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return hubs[0]->getClients().empty(); }, 10s));

    instances.clear();
    saveAsTheDialogDoes (AppSettingsKeys::defaultMasterIpAddress);
}
