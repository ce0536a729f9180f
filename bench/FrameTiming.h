// Timing a frame on the OpenGL backend, for the frame benchmarks: its wall time and the
// processor time of the whole process (the renderer's threads too), each frame finished before
// its time is taken.
#pragma once

#include "platform/Device.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

namespace bench {

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct FrameTimes {
    std::vector<double> wall, cpu;
};

// Draws the frame, presents it and adds its times.
inline void Time(FrameTimes& times, platform::Device& device, const std::function<void()>& frame) {
    device.Finish();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuMs();
    frame();
    device.Present();
    device.Finish();
    times.cpu.push_back(ProcessCpuMs() - cpuStart);
    times.wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

} // namespace bench
