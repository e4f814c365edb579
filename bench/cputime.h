// The clock every benchmark reads: this thread's CPU time, since the machine is shared and wall
// time would count the others' work. A browser has no CPU clock: there it is the page's
// monotonic clock (performance.now), wall time on the page's main thread.
#pragma once
#include <ctime>

#ifdef __EMSCRIPTEN__
constexpr clockid_t kBenchClock = CLOCK_MONOTONIC;
constexpr const char* kBenchClockName = "monotonic";
#else
constexpr clockid_t kBenchClock = CLOCK_THREAD_CPUTIME_ID;
constexpr const char* kBenchClockName = "thread-cpu";
#endif

inline double cpuSeconds() {
    timespec t;
    clock_gettime(kBenchClock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
