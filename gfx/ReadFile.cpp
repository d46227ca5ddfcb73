#include "gfx/ReadFile.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

void readFile(const std::string& path, std::vector<char>& bytes)
{
    std::ifstream file(path, std::ios::in | std::ios::binary | std::ios::ate);
    // A directory opens as a stream too, and its end reads as a huge size.
    std::error_code error;
    if (!file.is_open() || std::filesystem::is_directory(path, error))
        throw std::runtime_error("Could not open file");
    const std::streamoff size = file.tellg();
    if (size < 0)
        throw std::runtime_error("Could not open file");
    bytes.resize(static_cast<std::size_t>(size));
    file.seekg(0, std::ios::beg);
    file.read(bytes.data(), size);
    if (file.gcount() != size)
        throw std::runtime_error("Could not read file");
}
