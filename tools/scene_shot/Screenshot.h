#pragma once
#include <string>

// Reads the current read buffer's `width` x `height` pixels (RGB, from the
// lower-left corner) and writes them top row first as a binary PPM (P6).
// Returns false when the file cannot be written.
bool writeScreenshot(const std::string& path, int width, int height);
