/*
 * Builds BMP files in memory for the tests and patches single header fields, low byte first,
 * without checking that the result makes sense.
 */
#include "BmpBytes.h"

namespace {
constexpr unsigned char PaddingByte = 0xEE;
}

// Access through at() throws when the field reaches past the end, so a wrong offset fails the test
// instead of corrupting memory.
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
    Bytes bytes = bmpHeader(width, storedHeight, bitsPerPixel, static_cast<std::uint32_t>(gap),
                            static_cast<std::uint32_t>(block.size()));
    bytes.resize(bytes.size() + gap, 0);
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

// With rowSize 4 and pixelBytes 3, row 1 becomes 17, 18, 19, 0xEE.
Bytes patternBlock(std::size_t rowSize, std::size_t pixelBytes, int rows)
{
    Bytes block;
    for (int r = 0; r < rows; ++r)
        for (std::size_t i = 0; i < rowSize; ++i)
            block.push_back(i < pixelBytes ? static_cast<unsigned char>(r * 16 + i + 1) : PaddingByte);
    return block;
}
