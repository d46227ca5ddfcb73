#pragma once
#include "audio/AlSoundOutput.h"

#include <sstream>
#include <stdexcept>
#include <string>

// What AlSoundOutput::open throws for `folder` (a path ending in '/'), or
// "<no error>"; what it wrote to its warnings goes to `warnings`.
inline std::string openError(const std::string& folder, std::string& warnings)
{
    std::ostringstream out;
    std::string message = "<no error>";
    try {
        AlSoundOutput::open(folder, out);
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    warnings = out.str();
    return message;
}
