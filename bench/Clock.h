#pragma once
#include <sys/resource.h>
#include <time.h>

// Seconds on the system-wide monotonic clock: readings from the bench and
// from the processes it spawns can be subtracted from each other.
inline double monotonicSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// CPU seconds used so far by this process, all threads together (the
// driver's rasterizer threads included).
inline double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Minor page faults taken so far by this process (memory the kernel had to
// map in on first touch), all threads together.
inline double minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}
