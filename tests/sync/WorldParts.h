#pragma once

#include "kolvar-hub/HubSimulator.h"
#include "plugin/KolvarControlAudioProcessor.h"
#include "support/LinkCutter.h"
#include "sync/ChoiceLedger.h"
#include "sync/SlotPromise.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

/** What the events of a randomized world act on: the hub, the instances, each with the network it
    reaches the hub over, the ledger of their choices, the promise of their A/B slots, the seeded
    random source, and the events so far. Used on the message thread. */
struct WorldParts
{
    WorldParts (unsigned seed, int numInstances, int numUnits)
        : random (seed),
          unitNames (HubSimulator::makeUnitNames (numUnits)),
          ledger (numInstances)
    {
    }

    void note (const std::string& event) { events.push_back (event); }

    int randomInstance() { return int (random() % instances.size()); }
    int anotherInstance (int instance)
    {
        return (instance + 1 + int (random() % (instances.size() - 1))) % (int) instances.size();
    }
    std::string randomUnit() { return unitNames[random() % unitNames.size()]; }
    std::string nameOf (int instance) const { return "instance " + std::to_string (instance); }

    std::mt19937 random;
    const std::vector<std::string> unitNames;
    std::unique_ptr<HubSimulator> hub;
    std::vector<std::unique_ptr<LinkCutter>> networks; // one for each instance
    std::vector<std::unique_ptr<KolvarControlAudioProcessor>> instances;
    ChoiceLedger ledger;
    SlotPromise slots;
    std::vector<std::string> events;
};
