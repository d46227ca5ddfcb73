#pragma once
#include <string>

// The line protocol between the bench's child processes and the bench.
// A child writes one line per measurement on standard output:
//   "@ <key> <value>"   a number (seconds for times)
//   "@ <key> <text>"    text, for keys that start with "info."
// Any other line (the game's own console output) is passed through.
constexpr const char* ReportPrefix = "@ ";

void report(const std::string& key, double value);
void reportText(const std::string& key, const std::string& text);
