#pragma once
#include "tools/support/ChildProcess.h"

#include <map>
#include <string>
#include <vector>

// What one child process of the bench did (the runner's figures) and what it
// reported.
struct BenchRun {
    ChildRun process;
    std::map<std::string, std::vector<double>> values; // "@ key number" lines, in order
    std::vector<std::string> keys;                     // every number key, in first-report order
    std::map<std::string, std::string> texts;          // "@ info.* text" lines
};

// Runs this executable again with `arguments` (and `extraEnvironment`
// entries "NAME=value" on top of the bench's own environment) and waits for
// it; then reads its report lines and echoes the rest of its output, and all
// it wrote to standard error, on standard error. Throws std::runtime_error
// when the process cannot be started.
BenchRun runBenchChild(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& extraEnvironment = {});
