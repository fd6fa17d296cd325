#pragma once

/** A studio session of 64 instances, each restoring its own unit: figures printed for a person to read. */
namespace BigSessionBenchmark
{
/** Over the given number of runs, with the simulator serving 64 units: from the moment the 64
    processors restore their states until every unit holds its instance's values, with the hub
    up, and with the hub started only after the instances (also from the hub's first listing);
    then the threads and memory of the 64 instances and their CPU while idle over the given time,
    and the CPU of 64 links waiting for a hub that is not there, with the product's pause after a
    failed attempt and with a shorter one.
    Needs a temporary HOME and JUCE set up. */
void measureBigSession (int runs, double idleSeconds);
} // namespace BigSessionBenchmark
