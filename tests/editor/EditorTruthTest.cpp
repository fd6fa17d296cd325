// What an editor shows of the hub, its units and the preset, checked as a property: whatever users,
// hosts, hubs and networks do, an editor opened at any moment shows what an editor open all along
// shows.
//
// Each seed drives its own random sequence of events; a failure prints the seed and the events.
// KOLVAR_EDITOR_TRUTH_SEED=<seed>[,<seed>…] runs those seeds instead.

#include "EditorTruthWorld.h"
#include "support/Seeds.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
constexpr int numEvents = 30;
} // namespace

TEST (EditorTruth, AnEditorOpenedAtAnyMomentShowsWhatAnEditorOpenAllAlongShows)
{
    for (const auto seed : getSeeds ("KOLVAR_EDITOR_TRUTH_SEED", { 1, 2, 3 }))
    {
        EditorTruthWorld world (seed);
        std::mt19937 pace (seed);

        for (int event = 0; event < numEvents; ++event)
        {
            world.runRandomEvent();

            if (pace() % 2 != 0 && event + 1 < numEvents)
                continue;

            const auto difference = world.compareWithANewEditor (10s);
            ASSERT_EQ (difference, "") << describeRun (seed, "KOLVAR_EDITOR_TRUTH_SEED", world.getEvents());
        }
    }
}
