/*
 * Gives tests the source and build folders fixed at compile time, and new temporary folders.
 */
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

std::string sourceDir() { return BRIMVOLLEY_SOURCE_DIR; }

std::string binaryDir() { return BRIMVOLLEY_BINARY_DIR; }

std::string makeTempDir(const std::string& prefix)
{
    // mkdtemp replaces the six X's in place, so pattern then holds the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}
