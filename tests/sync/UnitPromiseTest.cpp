// The promise of the product, checked as a property: whatever hosts, users, hubs and networks
// do, once things settle every unit an instance holds holds exactly the instance's values, and
// every instance shows the unit the hub gives it.
//
// Each seed drives its own random sequence of events. A failure prints the seed and the events;
// KOLVAR_PROMISE_SEED=<seed>[,<seed>…] runs those seeds instead (tools/soak-unit-promise.sh runs random seeds
// for as long as it is asked to).

#include "support/Seeds.h"
#include "sync/PromiseWorld.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
constexpr int numEvents = 60;
} // namespace

TEST (UnitPromise, EveryHeldUnitEndsWithItsInstancesValues)
{
    for (const auto seed : getSeeds ("KOLVAR_PROMISE_SEED", { 1, 2, 3, 4, 5, 6 }))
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
            ASSERT_EQ (breach, "") << describeRun (seed, "KOLVAR_PROMISE_SEED", world.getEvents());
        }
    }
}
