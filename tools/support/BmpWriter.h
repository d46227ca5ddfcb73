#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Writes uncompressed Windows BMP files the way the game's reader expects
// them: a 14-byte file header, a 40-byte info header, rows stored bottom-up
// and padded to a multiple of 4 bytes. The one BMP writer of the asset
// generator, the tools and the tests (writeFileBytes puts the bytes on disk).

// Header fields (file offsets, little-endian) and the header's size.
constexpr std::size_t BmpFileSizeField = 2;
constexpr std::size_t BmpPixelOffsetField = 10;
constexpr std::size_t BmpWidthField = 18;
constexpr std::size_t BmpHeightField = 22;
constexpr std::size_t BmpBitsField = 28;
constexpr std::size_t BmpHeaderSize = 54;

// The 54-byte header of a file whose pixel block of `blockBytes` bytes
// follows `paletteBytes` bytes of palette: signature "BM", file size, pixel
// offset 54 + paletteBytes, 40-byte info header, width, `storedHeight` as a
// signed value (negative: top-down rows), one plane, `bitsPerPixel`, no
// compression, image size `blockBytes`, 72 dpi, paletteBytes / 4 colours
// used. Writes the fields as given, whether or not they describe a
// readable picture (test fixtures rely on that); never throws.
std::vector<unsigned char> bmpHeader(std::int32_t width, std::int32_t storedHeight, int bitsPerPixel,
                                     std::uint32_t paletteBytes, std::uint32_t blockBytes);

// 8 bits per pixel with a 256-entry grey palette (pixel block at offset
// 1078), so that other viewers show the values as greys. `samples` holds
// width * height bytes, row by row from the bottom row of the picture up.
// Throws std::invalid_argument for a size outside 1 to 65535 or a sample
// count that does not match it.
std::vector<unsigned char> encodeGreyBmp(int width, int height, const std::vector<unsigned char>& samples);

// 24 bits per pixel, no palette (pixel block at offset 54). `bgr` holds
// width * height pixels of three bytes (blue, green, red), row by row from
// the bottom row of the picture up, unpadded. Throws like encodeGreyBmp.
std::vector<unsigned char> encodeBgrBmp(int width, int height, const std::vector<unsigned char>& bgr);
