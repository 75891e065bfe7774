#pragma once

#include <algorithm>
#include <ctime>
#include <functional>

// CPU time of this process, for benchmarks that compare work with a floor.
inline double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Best of several rounds, so one scheduling hiccup does not count.
inline double best(int rounds, const std::function<void()> &work)
{
    double bestTime = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const double start = cpuSeconds();
        work();
        bestTime = std::min(bestTime, cpuSeconds() - start);
    }
    return bestTime;
}
