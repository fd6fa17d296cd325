#pragma once

/** How fast the hub link gets back in step: figures printed for a person to read. */
namespace HubRecoveryBenchmarks
{
/** From a new instance's start, and from the hub's accepting its connection, to the
    registration acknowledged, over the given number of rounds. */
void measureRegistration (int rounds);

/** A plug-in instance holding a unit while the hub is killed and restarted the given number of
    times: from the restart, and from the hub's accepting the new connection, to the unit claimed
    again and holding all 22 of the instance's values. Needs a temporary HOME and JUCE set up. */
void measureHubFlaps (int flaps);
} // namespace HubRecoveryBenchmarks
