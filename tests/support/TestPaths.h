#pragma once
#include <string>

// The repository's root and the build folder this test was built in.
std::string sourceDir();
std::string binaryDir();
// A fresh empty folder under the system's temporary folder, removed by the
// caller (or left for the OS) when done.
std::string makeTempDir(const std::string& prefix);
