#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

/** Ends the test process with a message when the scope has not been left in time, so that a
    deadlock fails the run instead of hanging it. */
class Watchdog
{
public:
    Watchdog (std::chrono::seconds limit, std::string whatHung);
    ~Watchdog();

private:
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};
