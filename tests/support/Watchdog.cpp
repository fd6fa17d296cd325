/*
 * The thread waits on the condition variable for up to the limit, and the destructor sets done
 * under the lock and wakes it. If the limit passes first, the thread prints and ends the process
 * with status 3, running no destructors.
 */
#include "support/Watchdog.h"

#include <cstdio>
#include <cstdlib>

Watchdog::Watchdog (std::chrono::seconds limit, std::string whatHung)
    : thread (
          [this, limit, message = std::move (whatHung)]
          {
              std::unique_lock<std::mutex> held (lock);

              // The predicate also catches a notify sent before the wait began.
              if (!finished.wait_for (held, limit, [this] { return done; }))
              {
                  std::fprintf (stderr, "Watchdog: %s (no end after %lld s)\n", message.c_str(),
                                (long long) limit.count());
                  std::fflush (stderr);
                  std::_Exit (3);
              }
          })
{
}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard<std::mutex> held (lock);
        done = true;
    }

    finished.notify_one();
    thread.join();
}
