/*
 * Builds BMP files in memory as byte vectors. Both public encoders go through encode(), which
 * checks the size, takes the header from bmpHeader(), and appends the palette, if there is one,
 * and the padded rows. bmpHeader() can also be called alone and checks nothing. Multi-byte fields
 * go through put16 and put32, so the output is little-endian whatever the machine.
 */
#include "tools/support/BmpWriter.h"

#include <stdexcept>

namespace {

constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t PaletteEntries = 256;
constexpr std::uint32_t PaletteEntrySize = 4; // blue, green, red, reserved
constexpr std::uint32_t PixelsPerMetre = 2835; // 72 dots per inch
constexpr int MaxSide = 0xffff;

void put16(std::vector<unsigned char>& out, std::uint32_t value)
{
    out.push_back(static_cast<unsigned char>(value & 0xff));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xff));
}

// Low half first: 1078 (0x436) is written as 36 04 00 00.
void put32(std::vector<unsigned char>& out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// Rounds the row's bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which gives 3
// words or 12 bytes for 9 bytes of data.
std::size_t paddedRow(int width, int bitsPerPixel) { return (std::size_t(width) * bitsPerPixel + 31) / 32 * 4; }

std::vector<unsigned char> encode(int width, int height, int bitsPerPixel, const std::vector<unsigned char>& pixels)
{
    // Checked before the casts below, where a negative size would turn into a huge unsigned one.
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        throw std::invalid_argument("bitmap size out of range");
    // Length of an input row, without padding. The division needs whole bytes per pixel; the
    // callers pass 8 or 24 bits.
    const std::size_t rowBytes = std::size_t(width) * std::size_t(bitsPerPixel / 8);
    if (pixels.size() != rowBytes * std::size_t(height))
        throw std::invalid_argument("pixel count does not match the bitmap size");

    const bool paletted = bitsPerPixel == 8;
    const std::uint32_t paletteSize = paletted ? PaletteEntries * PaletteEntrySize : 0;
    const std::size_t stride = paddedRow(width, bitsPerPixel);
    const auto imageSize = static_cast<std::uint32_t>(stride * std::size_t(height));

    std::vector<unsigned char> out = bmpHeader(width, height, bitsPerPixel, paletteSize, imageSize);
    out.reserve(out.size() + paletteSize + imageSize);
    if (paletted) {
        // Entry n is the grey n, so a sample's value is also its brightness. The 1024 bytes must
        // match the paletteSize given to the header, as the pixel offset 54 + 1024 = 1078 counts
        // them.
        for (std::uint32_t grey = 0; grey < PaletteEntries; ++grey) {
            const auto g = static_cast<unsigned char>(grey);
            out.insert(out.end(), {g, g, g, 0});
        }
    }
    for (int row = 0; row < height; ++row) {
        const auto first = pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * std::size_t(row));
        out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(rowBytes));
        // Appends the padding as a count of zero bytes: 3 for a 24-bit row of 3 pixels, none when
        // the row already fills whole words.
        out.insert(out.end(), stride - rowBytes, 0);
    }
    return out;
}

} // namespace

std::vector<unsigned char> bmpHeader(std::int32_t width, std::int32_t storedHeight, int bitsPerPixel,
                                     std::uint32_t paletteBytes, std::uint32_t blockBytes)
{
    const std::uint32_t offset = static_cast<std::uint32_t>(BmpHeaderSize) + paletteBytes;
    std::vector<unsigned char> out;
    out.reserve(BmpHeaderSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + blockBytes); // file size
    put32(out, 0);                   // reserved
    put32(out, offset);
    // The 40-byte info header starts here, at offset 14. Order and width of the fields fix their
    // offsets, which the constants in the header file repeat: width at 18, height at 22, bits at
    // 28.
    put32(out, InfoHeaderSize);
    put32(out, static_cast<std::uint32_t>(width));
    // The cast keeps the two's complement bits, so a height of -2 is stored as fe ff ff ff and
    // reads back as negative.
    put32(out, static_cast<std::uint32_t>(storedHeight)); // positive: bottom-up rows
    put16(out, 1);                                        // planes
    put16(out, static_cast<std::uint32_t>(bitsPerPixel));
    put32(out, 0); // no compression
    put32(out, blockBytes);
    put32(out, PixelsPerMetre);
    put32(out, PixelsPerMetre);
    put32(out, paletteBytes / PaletteEntrySize); // colours used
    put32(out, 0);                               // all colours important
    return out;
}

std::vector<unsigned char> encodeGreyBmp(int width, int height, const std::vector<unsigned char>& samples)
{
    return encode(width, height, 8, samples);
}

std::vector<unsigned char> encodeBgrBmp(int width, int height, const std::vector<unsigned char>& bgr)
{
    return encode(width, height, 24, bgr);
}
