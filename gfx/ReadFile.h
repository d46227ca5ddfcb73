#pragma once
#include <string>
#include <vector>

// Replaces the contents of `bytes` with the whole file at `path`, exactly as
// stored (binary: no newline translation, no terminator added).
// Throws std::runtime_error("Could not open file") when the file cannot be
// opened (or is not a regular, seekable file), and "Could not read file" when
// fewer bytes arrive than the file's size; neither message names the file.
void readFile(const std::string& path, std::vector<char>& bytes);
