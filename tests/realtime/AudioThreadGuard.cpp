/*
 * Counts calls to the heap functions, mutex locking, condition variables, write and sem_post that
 * a thread makes while inside an AudioThreadGuard::Scope. It defines those C library functions in
 * the test program, so calls from anywhere in the process reach these first. Each definition bumps
 * its counter only when the calling thread's markDepth is above zero, then forwards to the C
 * library. The heap functions and write call glibc's internal names, while the pthread and
 * semaphore functions go through dlsym (RTLD_NEXT) pointers cached on first use. getCounts reads
 * the shared totals and resetCounts sets them all back to zero.
 */
#include "AudioThreadGuard.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <initializer_list>

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/types.h>
#include <time.h>

// glibc's internal entry points, called directly so that the heap replacements never go through
// dlsym, which may itself allocate and so re-enter malloc.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
    ssize_t __write (int, const void*, size_t);
}

namespace
{
// Kept per thread, so only a thread that opened a Scope is counted; a depth rather than a flag
// lets Scopes nest.
thread_local int markDepth = 0;

// Totals shared by all threads; relaxed increments are enough because the counters are only read
// as totals.
std::atomic<int> heapCalls { 0 };
std::atomic<int> mutexLocks { 0 };
std::atomic<int> conditionCalls { 0 };
std::atomic<int> writes { 0 };
std::atomic<int> semaphorePosts { 0 };

void count (std::atomic<int>& counter) noexcept
{
    if (markDepth > 0)
        counter.fetch_add (1, std::memory_order_relaxed);
}

// The C library declares these functions with attributes (nonnull and the like) that the types
// of pointers to them cannot carry; the pointers are only ever called with the caller's arguments.
#pragma GCC diagnostic ignored "-Wignored-attributes"

/** The C library's own definition of a function this file replaces. */
template <typename Function>
Function next (std::atomic<Function>& cached, const char* name) noexcept
{
    // Two threads may both find null and call dlsym; both store the same address, so either result
    // works.
    auto function = cached.load (std::memory_order_acquire);

    if (function == nullptr)
    {
        function = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        cached.store (function, std::memory_order_release);
    }

    return function;
}

// The static declared inside the macro gives each replaced function its own cached pointer, looked
// up under the name the macro turns into a string.
#define KOLVAR_FORWARD(name, ...)                                                                                      \
    static std::atomic<decltype (&::name)> real { nullptr };                                                           \
    return next (real, #name) (__VA_ARGS__)
} // namespace

namespace AudioThreadGuard
{
Scope::Scope() noexcept { ++markDepth; }
Scope::~Scope() { --markDepth; }

Counts getCounts() noexcept
{
    // The braces fill Counts' fields in their declaration order, so this order must match it.
    return { heapCalls.load(), mutexLocks.load(), conditionCalls.load(), writes.load(), semaphorePosts.load() };
}

void resetCounts() noexcept
{
    for (auto* counter : { &heapCalls, &mutexLocks, &conditionCalls, &writes, &semaphorePosts })
        counter->store (0);
}
} // namespace AudioThreadGuard

extern "C"
{
    void* malloc (size_t size)
    {
        count (heapCalls);
        return __libc_malloc (size);
    }

    void* calloc (size_t number, size_t size)
    {
        count (heapCalls);
        return __libc_calloc (number, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        count (heapCalls);
        return __libc_realloc (pointer, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        count (heapCalls);
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        count (heapCalls);
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        count (heapCalls);
        *result = __libc_memalign (alignment, size);
        // __libc_memalign gives null on failure, which becomes ENOMEM because posix_memalign
        // reports errors through its return value.
        return *result != nullptr ? 0 : ENOMEM;
    }

    void free (void* pointer)
    {
        // free counts as a heap call too, even for a null pointer.
        count (heapCalls);
        __libc_free (pointer);
    }

    ssize_t write (int fd, const void* data, size_t size)
    {
        // Writes to any descriptor are counted, standard output and standard error among them.
        count (writes);
        return __write (fd, data, size);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        count (mutexLocks);
        KOLVAR_FORWARD (pthread_mutex_lock, mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        count (mutexLocks);
        KOLVAR_FORWARD (pthread_mutex_trylock, mutex);
    }

    int pthread_cond_signal (pthread_cond_t* condition)
    {
        count (conditionCalls);
        KOLVAR_FORWARD (pthread_cond_signal, condition);
    }

    int pthread_cond_broadcast (pthread_cond_t* condition)
    {
        count (conditionCalls);
        KOLVAR_FORWARD (pthread_cond_broadcast, condition);
    }

    int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
    {
        count (conditionCalls);
        KOLVAR_FORWARD (pthread_cond_wait, condition, mutex);
    }

    int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const struct timespec* time)
    {
        count (conditionCalls);
        KOLVAR_FORWARD (pthread_cond_timedwait, condition, mutex, time);
    }

    int pthread_cond_clockwait (pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                                const struct timespec* time)
    {
        count (conditionCalls);
        KOLVAR_FORWARD (pthread_cond_clockwait, condition, mutex, clock, time);
    }

    int sem_post (sem_t* semaphore)
    {
        count (semaphorePosts);
        KOLVAR_FORWARD (sem_post, semaphore);
    }
}
