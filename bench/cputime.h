// The clock every benchmark reads: this thread's CPU time, since the machine is shared and wall
// time would count the others' work.
#pragma once
#include <ctime>

inline double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
