#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

/** The host's audio thread: runs the jobs it is handed, one at a time, each to its end before
    run() returns to the thread that handed it over. */
class AudioThread
{
public:
    AudioThread();
    ~AudioThread();

    /** Runs the job on the audio thread and waits until it has run. */
    void run (std::function<void()> job);

private:
    void serve();

    std::mutex lock;
    std::condition_variable changed;
    std::function<void()> pending;
    bool quitting = false;
    std::thread thread;

    AudioThread (const AudioThread&) = delete;
    AudioThread& operator= (const AudioThread&) = delete;
};
