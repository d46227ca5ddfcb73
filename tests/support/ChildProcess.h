#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// What a child program did, as runChild collected it.
struct ChildRun {
    bool finished = false; // false: killed at the time limit
    int status = -1;       // exit status; -1 when killed (by a signal or the time limit)
    int signal = 0;        // the signal that ended it, 0 if none
    pid_t pid = 0;
    std::string out;       // everything it wrote to standard output
    std::string err;       // and to standard error
    double seconds = 0.0;  // from the spawn to its end
    double peakMiB = 0.0;  // its largest resident set size
};

// Starts `program` with `arguments` (argv[0] is the program itself) in
// `workingDir` with this process's environment, collects both output streams
// until the program ends, and kills it with SIGKILL at `limit`. Throws
// std::runtime_error when the pipes or the spawn fail.
ChildRun runChild(const std::string& program, const std::vector<std::string>& arguments, const std::string& workingDir,
                  std::chrono::milliseconds limit);
