// The promise of the product, checked as a property: whatever hosts, users, hubs and networks
// do, once things settle every unit an instance holds holds exactly the instance's values, and
// every instance shows the unit the hub gives it.
//
// Each seed drives its own random sequence of events. A failure prints the seed and the events;
// KOLVAR_PROMISE_SEED=<seed>[,<seed>…] runs those seeds instead (tools/soak-unit-promise.sh runs random seeds
// for as long as it is asked to).

#include "sync/PromiseWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace std::chrono_literals;

namespace
{
constexpr int numEvents = 60;

/** The seeds of KOLVAR_PROMISE_SEED, separated by commas, or the fixed set. */
std::vector<unsigned> getSeeds()
{
    const auto* given = std::getenv ("KOLVAR_PROMISE_SEED");

    if (given == nullptr)
        return { 1, 2, 3, 4, 5, 6 };

    std::vector<unsigned> seeds;

    for (const auto& seed : juce::StringArray::fromTokens (given, ",", {}))
        seeds.push_back ((unsigned) seed.getLargeIntValue());

    return seeds;
}

std::string describe (unsigned seed, const std::vector<std::string>& events)
{
    std::string text = "seed " + std::to_string (seed) + " (KOLVAR_PROMISE_SEED=" + std::to_string (seed) +
                       " runs it again); the events:\n";

    for (const auto& event : events)
        text += "  " + event + "\n";

    return text;
}
} // namespace

TEST (UnitPromise, EveryHeldUnitEndsWithItsInstancesValues)
{
    for (const auto seed : getSeeds())
    {
        PromiseWorld world (seed);
        std::mt19937 pace (seed);

        for (int event = 0; event < numEvents; ++event)
        {
            world.runRandomEvent();

            // Quiet points at random moments, sometimes after several events in a row.
            if (pace() % 3 != 0 && event + 1 < numEvents)
                continue;

            const auto breach = world.settle (20s);
            ASSERT_EQ (breach, "") << describe (seed, world.getEvents());
        }
    }
}
