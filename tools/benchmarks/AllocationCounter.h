#pragma once

/** Counts the allocations each thread makes, to tell those of one thread from the others'.
    Linking AllocationCounter.cpp into a program replaces its global operator new and delete.
*/
namespace AllocationCounter
{
/** The allocations the calling thread has made so far. */
long getCountOfThisThread() noexcept;
} // namespace AllocationCounter
