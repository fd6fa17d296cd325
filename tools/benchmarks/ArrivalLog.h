#pragma once

#include "BenchmarkSupport.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

/** Notes when each control value reaches the hub; values identify the changes. */
class ArrivalLog
{
public:
    /** The hub's serving thread. */
    void arrived (uint16_t value);

    void reset();
    bool waitForCount (int expected, std::chrono::milliseconds timeout);
    BenchmarkSupport::Clock::time_point getTime (uint16_t value);

private:
    std::mutex lock;
    std::condition_variable changed;
    std::array<BenchmarkSupport::Clock::time_point, 65536> times {};
    int count = 0;
};
