#pragma once
#include <string>
#include <vector>

// Replaces the contents of `bytes` with the whole file at `path`, exactly as
// stored (binary: no newline translation, no terminator added).
// Throws std::runtime_error("Could not open file") when the file cannot be
// opened; the message never names the file.
void readFile(const std::string& path, std::vector<char>& bytes);
