/*
 * Stamps each trace line with the local time of day to the millisecond, e.g. 14:03:07.042, and
 * hands it to the set function.
 */
#include "HubTrace.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace
{
std::string timestamp()
{
    const auto now = std::chrono::system_clock::now();
    const auto time = std::chrono::system_clock::to_time_t (now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds> (now.time_since_epoch()).count() % 1000;
    std::tm local {};
    // localtime_r rather than localtime, since lines come from the hub's several threads.
    localtime_r (&time, &local);
    char text[32];
    std::snprintf (text, sizeof (text), "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, int (ms));
    return text;
}
} // namespace

void HubTrace::write (const std::string& text) const
{
    if (traceFunction)
        traceFunction (timestamp() + "  " + text);
}
