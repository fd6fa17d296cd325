/*
 * Takes a snapshot of the current process's thread ids from /proc and measures what those threads
 * and the process cost, for benchmarks on Linux. Snapshots taken before and after some work give,
 * through without, the threads that the work started. getCpuMs then sums those threads' CPU time,
 * while the two memory readers look at the whole process.
 */
#include "ProcessThreads.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

ProcessThreads::ProcessThreads()
{
    // Each entry of /proc/self/task is a directory named by one thread's id.
    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/task"))
        ids.push_back (pid_t (std::stol (entry.path().filename().string())));

    // The set_difference in without needs both id lists sorted.
    std::sort (ids.begin(), ids.end());
}

std::vector<pid_t> ProcessThreads::without (const ProcessThreads& other) const
{
    std::vector<pid_t> difference;
    // Keeps the ids of this snapshot that the other lacks: {10, 11, 12} without {10, 12} gives
    // {11}.
    std::set_difference (ids.begin(), ids.end(), other.ids.begin(), other.ids.end(), std::back_inserter (difference));
    return difference;
}

double ProcessThreads::getCpuMs (const std::vector<pid_t>& threads)
{
    // The first figure of schedstat is the time on a CPU in nanoseconds; the tick-counted
    // figures of stat are too coarse for threads that mostly sleep.
    double total = 0.0;

    for (const auto id : threads)
    {
        std::ifstream schedstat ("/proc/self/task/" + std::to_string (id) + "/schedstat");
        double nanoseconds = 0.0;

        // A thread that has ended has no file, so the read fails and the thread adds nothing; a
        // reading of 2,500,000 ns adds 2.5 ms.
        if (schedstat >> nanoseconds)
            total += nanoseconds / 1.0e6;
    }

    return total;
}

double ProcessThreads::getResidentMiB()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // The second field of statm is resident pages, so 25,600 pages of 4096 bytes give 100 MiB.
    return double (resident) * double (sysconf (_SC_PAGESIZE)) / 1048576.0;
}

double ProcessThreads::getHeapInUseMiB()
{
    const auto heap = mallinfo2();
    // uordblks counts bytes handed out from malloc's arenas and hblkhd counts bytes in separately
    // mapped blocks, so the sum covers large allocations too.
    return double (heap.uordblks + heap.hblkhd) / 1048576.0;
}
