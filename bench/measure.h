#pragma once
// What the benchmarks measure with: wall-clock seconds of a piece of work, and the
// process's resident memory: now, and the high-water mark since the last reset.

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

inline double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A field of /proc/self/status in megabytes: "VmHWM" (the peak) or "VmRSS" (now).
inline double status_megabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return -1;
}

inline double peak_megabytes() {
    return status_megabytes("VmHWM");
}

inline double resident_megabytes() {
    return status_megabytes("VmRSS");
}

// Starts a new high-water mark at the present resident set, so the peak of one
// step can be told apart from the steps before it.
inline void reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
