/*
 * Copies the frame from OpenGL into memory and writes it out as an image; a context must be
 * current.
 */
#include "Screenshot.h"

#include "gfx/Gl.h"

#include <fstream>
#include <vector>

bool writeScreenshot(const std::string& path, int width, int height)
{
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(height));
    // The default alignment of 4 would pad rows: at width 801 a row has 2403 bytes, and padded
    // rows would overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << ' ' << height << "\n255\n";
    for (int y = height - 1; y >= 0; --y)
        file.write(reinterpret_cast<const char*>(&pixels[static_cast<std::size_t>(y) * row]),
                   static_cast<std::streamsize>(row));
    return static_cast<bool>(file);
}
