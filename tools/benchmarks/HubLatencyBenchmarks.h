#pragma once

/** How fast and how lightly the hub link sends control changes: figures printed for a person
    to read, against the simulator on a loopback port.
*/
namespace HubLatencyBenchmarks
{
/** From queueing a control change to the hub having read it: isolated changes at a person's
    pace, each beside one written straight to the socket from the calling thread and one handed
    to another thread that writes it, then bursts of 22.
*/
void measureLatency (int isolatedSamples, int bursts);

/** Allocations the queueing thread makes per queued frame, and the time a sendControl call takes. */
void measureAllocations();
} // namespace HubLatencyBenchmarks
