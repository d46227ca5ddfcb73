#pragma once
#include <string>
#include <vector>

// What the bench measures and how often (command-line options of the bench).
struct BenchOptions {
    int startupRuns = 7;   // runs of each start-up child
    int frames = 300;      // plain frames, and as many split frames, per situation run
    int frameRuns = 1;     // runs of each situation child
    bool startup = true;
    bool frameTimes = true;
    bool perObject = true; // the per-object table of the "marks+shell" situation
    std::vector<std::string> situations = {"empty", "idle",        "driving",     "shell", "marks",
                                           "marks+shell", "blast+marks", "sky",   "computer", "menu"};
    std::string markdownPath; // also write the report there when not empty
    // With two or more entries: instead of the report, a comparison of these
    // folders (each laid out like the repository: shader/, texture/) played
    // side by side in one process per situation.
    std::vector<std::string> compareRoots;
};

// Spawns the start-up and frame children, prints the report as Markdown
// tables on standard output (and to markdownPath). Returns the exit status:
// 0 when every child succeeded, 1 otherwise (the targets are reported, not
// enforced).
int runBench(const BenchOptions& options);

// The comparison of options.compareRoots: frame time, CPU, the passes and the
// per-object costs of each folder in each situation, as one Markdown table.
int runComparison(const BenchOptions& options);
