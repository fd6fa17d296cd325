#pragma once

/** What registered instances cost while nothing happens: figures printed for a person to read. */
namespace HubIdleCpuBenchmark
{
/** CPU and wake-ups of 1, 16 and 64 registered instances over the given time, with the hub in
    a child process. Call it while the process has no other thread: it forks.
*/
void measureIdleCpu (double seconds);
} // namespace HubIdleCpuBenchmark
