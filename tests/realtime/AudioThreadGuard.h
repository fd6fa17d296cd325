#pragma once

/** Counts the calls a real-time thread must not make, on threads that mark themselves.

    Linking AudioThreadGuard.cpp into a program replaces the heap functions, the mutex and
    condition-variable functions and write() for the whole program; every call is forwarded to
    the C library, and counted while the calling thread is marked. Waking a sleeper through a
    semaphore (sem_post) is counted apart: it is the one wake a real-time thread may give.
*/
namespace AudioThreadGuard
{
struct Counts
{
    int heapCalls = 0;
    int mutexLocks = 0;
    int conditionCalls = 0;
    int writes = 0;
    int semaphorePosts = 0;
};

/** Marks the calling thread while it lives. Scopes may nest. */
class Scope
{
public:
    Scope() noexcept;
    ~Scope();

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;
};

Counts getCounts() noexcept;
void resetCounts() noexcept;
} // namespace AudioThreadGuard
