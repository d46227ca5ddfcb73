#pragma once
#include <vector>

// Encodes uncompressed Windows BMP files the way the game's reader expects
// them: a 14-byte file header, a 40-byte info header, rows stored bottom-up
// and padded to a multiple of 4 bytes.

// 8 bits per pixel with a 256-entry grey palette (pixel block at offset
// 1078), so that other viewers show the values as greys. `samples` holds
// width * height bytes, row by row from the bottom row of the picture up.
std::vector<unsigned char> encodeGreyBmp(int width, int height, const std::vector<unsigned char>& samples);

// 24 bits per pixel, no palette (pixel block at offset 54). `bgr` holds
// width * height pixels of three bytes (blue, green, red), row by row from
// the bottom row of the picture up.
std::vector<unsigned char> encodeBgrBmp(int width, int height, const std::vector<unsigned char>& bgr);
