// libFuzzer target: any bytes at all, handed to the BMP reader as a file's
// contents. The reader may refuse them (std::runtime_error) but must never
// read outside them, allocate more than they hold or break its own contract.
#include "gfx/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bitmap bitmap;
    try {
        parseBitmap(data, size, bitmap);
    } catch (const std::runtime_error&) {
        return 0;
    }
    const std::size_t expected =
        bitmapRowSize(bitmap.width, bitmap.bitsPerPixel) * static_cast<std::size_t>(bitmap.height);
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.pixels.size() != expected || expected > size)
        std::abort();
    return 0;
}
