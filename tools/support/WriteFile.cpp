/*
 * Replaces a file's contents with a byte buffer in one binary write.
 */
#include "tools/support/WriteFile.h"

#include <fstream>
#include <stdexcept>

void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream file(path, std::ios::out | std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so the single check below covers a failed open, write or
    // flush.
    file.close();
    if (!file)
        throw std::runtime_error("Cannot write " + path);
}
