#pragma once
#include <cstddef>
#include <string>
#include <vector>

// An uncompressed Windows BMP as stored: no palette applied, no flipping.
struct Bitmap {
    int width = 0;        // pixels per row
    int height = 0;       // number of rows
    int bitsPerPixel = 0; // 8 for height fields, 24 for textures
    // The pixel block exactly as stored: rows from the bottom of the picture
    // upwards, each row padded to a multiple of 4 bytes; 24-bit pixels are
    // blue, green, red. Always bitmapRowSize(width, bitsPerPixel) * height bytes.
    std::vector<unsigned char> pixels;
};

// Bytes in one stored row: ((width * bitsPerPixel + 31) / 32) * 4; both
// arguments are non-negative.
std::size_t bitmapRowSize(int width, int bitsPerPixel);

// Reads the BMP at `path` into `bitmap`, replacing what it held.
// Uses the fixed 54-byte header: signature "BM" (offset 0), pixel offset
// (low 16 bits at 10), width (at 18) and height (at 22), both at most 65535,
// bits per pixel (byte 28), compression (at 30, must be 0). Throws
// std::runtime_error, never naming the file, checked in this order:
//   "File not found"                         the file cannot be opened (or
//                                            is a directory)
//   "Bitmap header is truncated"             shorter than the 54-byte header
//   "Invalid file format. Bitmap required!"  the signature is not "BM"
//   "Top-down bitmaps are not supported"     the stored height is negative
//   "Bitmap is wider or taller than 65535 pixels"
//                                            either side is above 65535
//                                            (a negative width counts so)
//   "Compressed bitmaps are not supported"   the compression field is not 0
//                                            (RLE8, RLE4, bit fields, ...)
//   "Bitmap has no pixels"                   zero width, height or bit depth
//   "Bitmap pixel data is truncated"         the pixel block the header
//                                            describes does not fit in the file
// Nothing is allocated beyond the file's own size; a refused file leaves
// `bitmap` as it was.
void readBitmap(const std::string& path, Bitmap& bitmap);

// The same checks on a BMP already in memory; `readBitmap` reads the file and
// calls this. Throws the messages above (but "File not found").
void parseBitmap(const unsigned char* data, std::size_t size, Bitmap& bitmap);
