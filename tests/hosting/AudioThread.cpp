/*
 * run() parks a job in pending and sleeps on the shared condition variable until serve(), on the
 * worker thread, has run it and cleared pending; the destructor sets quitting under the lock, then
 * joins.
 */
#include "AudioThread.h"

AudioThread::AudioThread()
    : thread ([this] { serve(); })
{
}

AudioThread::~AudioThread()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        quitting = true;
    }

    changed.notify_all();
    thread.join();
}

void AudioThread::run (std::function<void()> job)
{
    std::unique_lock<std::mutex> guard (lock);
    pending = std::move (job);
    changed.notify_all();
    changed.wait (guard, [this] { return pending == nullptr; });
}

void AudioThread::serve()
{
    std::unique_lock<std::mutex> guard (lock);

    for (;;)
    {
        changed.wait (guard, [this] { return quitting || pending != nullptr; });

        if (quitting)
            return;

        pending();
        pending = nullptr;
        changed.notify_all();
    }
}
