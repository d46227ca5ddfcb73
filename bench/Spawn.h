#pragma once
#include <map>
#include <string>
#include <vector>

// What one child process of the bench reported.
struct ChildRun {
    double spawnedAt = 0.0;   // monotonicSeconds() right before the spawn
    long peakRssKiB = 0;      // ru_maxrss from wait4
    double cpuSeconds = 0.0;  // user + system time of the process and all its threads
    int exitStatus = -1;      // -1 unless the child exited normally
    std::map<std::string, std::vector<double>> values; // "@ key number" lines, in order
    std::vector<std::string> keys;                     // every number key, in first-report order
    std::map<std::string, std::string> texts;          // "@ info.* text" lines
};

// Runs this executable again with `arguments` (and `extraEnvironment`
// entries "NAME=value" on top of the bench's own environment), collects its
// report lines, echoes any other output line on standard error, and waits
// for it. Throws std::runtime_error when the process cannot be started.
ChildRun runChild(const std::vector<std::string>& arguments,
                  const std::vector<std::string>& extraEnvironment = {});
