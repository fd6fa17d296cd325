/*
 * Keeps, under one mutex, the latest arrival time for each 16-bit value and a count of arrivals.
 * arrived wakes every waiter, and reset clears only the count, leaving earlier times in the table.
 */
#include "ArrivalLog.h"

void ArrivalLog::arrived (uint16_t value)
{
    const std::lock_guard<std::mutex> guard (lock);
    times[value] = BenchmarkSupport::Clock::now();
    ++count;
    changed.notify_all();
}

void ArrivalLog::reset()
{
    const std::lock_guard<std::mutex> guard (lock);
    count = 0;
}

bool ArrivalLog::waitForCount (int expected, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard (lock);
    return changed.wait_for (guard, timeout, [&] { return count >= expected; });
}

BenchmarkSupport::Clock::time_point ArrivalLog::getTime (uint16_t value)
{
    const std::lock_guard<std::mutex> guard (lock);
    return times[value];
}
