#include "BmpBytes.h"

#include <fstream>
#include <stdexcept>

namespace {
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t PixelsPerMetre = 2835; // 72 dpi
constexpr unsigned char PaddingByte = 0xEE;
}

void put16(Bytes& bytes, std::size_t at, std::uint16_t value)
{
    bytes.at(at) = static_cast<unsigned char>(value & 0xFF);
    bytes.at(at + 1) = static_cast<unsigned char>(value >> 8);
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

Bytes makeBmp(std::int32_t width, std::int32_t storedHeight, int bitsPerPixel, const Bytes& block, std::size_t gap)
{
    Bytes bytes(BmpHeaderSize + gap, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, static_cast<std::uint32_t>(BmpHeaderSize + gap + block.size()));
    put32(bytes, BmpPixelOffsetField, static_cast<std::uint32_t>(BmpHeaderSize + gap));
    put32(bytes, 14, InfoHeaderSize);
    put32(bytes, BmpWidthField, static_cast<std::uint32_t>(width));
    put32(bytes, BmpHeightField, static_cast<std::uint32_t>(storedHeight));
    put16(bytes, 26, 1); // planes
    put16(bytes, BmpBitsField, static_cast<std::uint16_t>(bitsPerPixel));
    put32(bytes, 34, static_cast<std::uint32_t>(block.size()));
    put32(bytes, 38, PixelsPerMetre);
    put32(bytes, 42, PixelsPerMetre);
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

Bytes patternBlock(std::size_t rowSize, std::size_t pixelBytes, int rows)
{
    Bytes block;
    for (int r = 0; r < rows; ++r)
        for (std::size_t i = 0; i < rowSize; ++i)
            block.push_back(i < pixelBytes ? static_cast<unsigned char>(r * 16 + i + 1) : PaddingByte);
    return block;
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("could not write " + path);
}
