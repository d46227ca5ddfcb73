/*
 * Turns BMP bytes into a Bitmap in two stages. The file reader loads everything into memory and
 * hands it to the parser, which checks the header, then the size of the pixel block, and copies
 * only once both hold.
 */
#include "gfx/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace {

constexpr std::size_t HeaderSize = 54;
constexpr std::size_t WidthAt = 18;
constexpr std::size_t HeightAt = 22;
constexpr std::size_t CompressionAt = 30;
constexpr std::uint32_t LargestSide = 0xFFFF; // what the 16-bit reads of width and height hold

std::uint32_t read16(const unsigned char* p) { return p[0] | (p[1] << 8); }

std::int32_t read32(const unsigned char* p)
{
    // Each byte is widened to unsigned first, since shifting a high byte by 24 as an int could
    // reach the sign bit.
    const std::uint32_t value = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8)
        | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
    return static_cast<std::int32_t>(value);
}

} // namespace

std::size_t bitmapRowSize(int width, int bitsPerPixel)
{
    const std::uint64_t bits = std::uint64_t(width) * std::uint64_t(bitsPerPixel);
    // Rounds up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words,
    // 12 bytes.
    return static_cast<std::size_t>((bits + 31) / 32 * 4);
}

void parseBitmap(const unsigned char* data, std::size_t size, Bitmap& bitmap)
{
    if (size < HeaderSize)
        throw std::runtime_error("Bitmap header is truncated");
    if (data[0] != 'B' || data[1] != 'M')
        throw std::runtime_error("Invalid file format. Bitmap required!");
    if (read32(data + HeightAt) < 0)
        throw std::runtime_error("Top-down bitmaps are not supported");
    // A negative width reads as a huge unsigned one.
    if (std::uint32_t(read32(data + WidthAt)) > LargestSide || std::uint32_t(read32(data + HeightAt)) > LargestSide)
        throw std::runtime_error("Bitmap is wider or taller than 65535 pixels");
    if (read32(data + CompressionAt) != 0)
        throw std::runtime_error("Compressed bitmaps are not supported");

    const int bitsPerPixel = data[28];
    // The low 16 bits are the whole value here, as larger sides were refused above.
    const int width = static_cast<int>(read16(data + WidthAt));
    const int height = static_cast<int>(read16(data + HeightAt));
    const std::size_t offset = read16(data + 10);
    if (width == 0 || height == 0 || bitsPerPixel == 0)
        throw std::runtime_error("Bitmap has no pixels");

    const std::uint64_t blockSize = std::uint64_t(bitmapRowSize(width, bitsPerPixel)) * std::uint64_t(height);
    // The offset is compared first so that the subtraction cannot wrap around.
    if (offset > size || blockSize > size - offset)
        throw std::runtime_error("Bitmap pixel data is truncated");

    // Written only after the last check, so a refused file changes nothing.
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitsPerPixel = bitsPerPixel;
    bitmap.pixels.assign(data + offset, data + offset + blockSize);
}

void readBitmap(const std::string& path, Bitmap& bitmap)
{
    std::ifstream file(path, std::ios::in | std::ios::binary);
    std::error_code error;
    // Opening a directory as a stream can succeed on some platforms, hence the separate test; the
    // error argument keeps it from throwing.
    if (!file.is_open() || std::filesystem::is_directory(path, error))
        throw std::runtime_error("File not found");
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    parseBitmap(bytes.data(), bytes.size(), bitmap);
}
