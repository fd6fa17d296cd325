#pragma once

#include <sys/types.h>

#include <vector>

/** The threads of this process at one moment, and what they cost: Linux only (/proc). */
class ProcessThreads
{
public:
    /** The threads running now. */
    ProcessThreads();

    /** These threads, less those that ran at the other moment too. */
    std::vector<pid_t> without (const ProcessThreads& other) const;

    /** CPU time the threads have spent so far, in milliseconds (threads that ended count 0). */
    static double getCpuMs (const std::vector<pid_t>& threads);

    /** Resident memory of the process, in MiB. */
    static double getResidentMiB();

    /** Memory the process holds from the heap, in MiB: what it asked for and has not given back,
        whatever the heap keeps around it. */
    static double getHeapInUseMiB();

private:
    std::vector<pid_t> ids; // sorted
};
