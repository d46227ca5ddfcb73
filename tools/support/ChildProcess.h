#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// A program to start as a child process.
struct ChildCommand {
    std::string program;                  // path of the executable; also its argv[0]
    std::vector<std::string> arguments;   // argv[1] on
    std::string workingDir;               // empty: this process's
    std::vector<std::string> environment; // "NAME=value": this process's environment with these set
    std::chrono::milliseconds limit{0};   // killed with SIGKILL once this has passed; 0: no limit
};

// What a child process did, as runChild collected it.
struct ChildRun {
    bool finished = false;   // false: killed at the time limit
    int status = -1;         // exit status; -1 unless it exited (a signal or the time limit ended it)
    int signal = 0;          // the signal that ended it, 0 if none
    pid_t pid = 0;
    std::string out;         // everything it wrote to standard output
    std::string err;         // and to standard error
    double spawnedAt = 0.0;  // CLOCK_MONOTONIC seconds right before the spawn
    double seconds = 0.0;    // from the spawn to its end
    double peakMiB = 0.0;    // its largest resident set size
    double cpuSeconds = 0.0; // user and system time of all its threads
};

// Starts the command with both output streams on pipes, collects them until
// the program ends (or kills it at the limit) and waits for it. Throws
// std::runtime_error when the pipes or the spawn fail.
ChildRun runChild(const ChildCommand& command);
