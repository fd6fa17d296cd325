/*
 * Benchmark helpers: instance names, a polling wait, duration conversion, and percentiles taken by
 * sorting a copy and indexing into it, which printDistribution reports as median, p99 and maximum.
 */
#include "BenchmarkSupport.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace BenchmarkSupport
{
std::string instanceName (int index)
{
    char name[40];
    // Index 0 gives 31 zeros then 1, a 32-digit hex name.
    std::snprintf (name, sizeof (name), "%032x", index + 1);
    return name;
}

bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;

    while (!condition())
    {
        if (Clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

double toMilliseconds (Clock::duration duration)
{
    return std::chrono::duration<double, std::milli> (duration).count();
}

double percentile (std::vector<double> figures, double fraction)
{
    if (figures.empty())
        return 0.0;

    std::sort (figures.begin(), figures.end());
    // Nearest rank without interpolation: with 10 figures, 0.99 gives index 9, and 1.0 gives 10,
    // clamped to 9, the maximum.
    return figures[std::min (figures.size() - 1, size_t (fraction * double (figures.size())))];
}

void printDistribution (const char* what, std::vector<double> milliseconds)
{
    if (milliseconds.empty())
    {
        std::printf ("  %-40s no figures\n", what);
        return;
    }

    std::printf ("  %-40s n=%-5zu median %8.3f ms   p99 %8.3f ms   max %8.3f ms\n", what, milliseconds.size(),
                 percentile (milliseconds, 0.5), percentile (milliseconds, 0.99), percentile (milliseconds, 1.0));
}
} // namespace BenchmarkSupport
