#pragma once
#include <vector>

// Encodes a PNG file of 8-bit RGBA pixels: IHDR, one IDAT holding a zlib
// stream of stored (uncompressed) deflate blocks, IEND. `rgba` holds
// width * height pixels of four bytes, row by row from the top, unpadded.
// Throws std::invalid_argument for a size outside 1 to 4096 or a pixel count
// that does not match it.
std::vector<unsigned char> encodePng(int width, int height, const std::vector<unsigned char>& rgba);
