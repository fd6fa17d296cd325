#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// (GCC takes the inlined malloc and free of these replacements for a mismatched pair.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace
{
thread_local long allocationsOfThisThread = 0;
}

void* operator new (std::size_t size)
{
    ++allocationsOfThisThread;

    if (auto* memory = std::malloc (size > 0 ? size : 1))
        return memory;

    throw std::bad_alloc();
}

// The library's sized delete frees through this one.
void operator delete (void* memory) noexcept { std::free (memory); }

long AllocationCounter::getCountOfThisThread() noexcept { return allocationsOfThisThread; }
