#pragma once
#include "tools/support/BmpWriter.h"
#include "tools/support/WriteFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Test fixtures: BMP files with any header, sound or not, built on the
// shared BMP writer (whose header field offsets the tests use too), and
// bytes patched in place; writeFileBytes puts them on disk.
using Bytes = std::vector<unsigned char>;

// A 54-byte header ("BM", 40-byte info header, no compression) followed by
// `gap` zero bytes (a palette, say) and then `block` exactly as given. The
// stored pixel offset is 54 + gap; `storedHeight` is written as a signed
// 32-bit value, so a negative one makes a top-down file.
Bytes makeBmp(std::int32_t width, std::int32_t storedHeight, int bitsPerPixel, const Bytes& block,
              std::size_t gap = 0);

// A block of `rows` rows of `rowSize` bytes where pixel byte i of row r is
// (r * 16 + i + 1) and every padding byte (from `pixelBytes` on) is 0xEE.
Bytes patternBlock(std::size_t rowSize, std::size_t pixelBytes, int rows);

// Overwrite the little-endian field at byte `at` (which must lie inside).
void put16(Bytes& bytes, std::size_t at, std::uint16_t value);
void put32(Bytes& bytes, std::size_t at, std::uint32_t value);
