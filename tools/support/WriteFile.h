#pragma once
#include <string>
#include <vector>

// Writes `bytes` to `path`, replacing the file; throws std::runtime_error
// "Cannot write " + path when it cannot be written completely.
void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);
