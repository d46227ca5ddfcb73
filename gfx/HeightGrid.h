#pragma once
#include <cstdint>
#include <vector>

struct MeshArrays;

// Turns an 8-bit greyscale pixel block into a height grid and a faceted mesh.
//
// `pixels` are the padded rows of a BMP as stored (bottom row first, rows of
// ((width * 8 + 31) / 32) * 4 bytes). `heights` gets width * height values,
// row by row (index row * width + column), each pixel byte / 255 (0 to 1).
// The mesh lies in the x-y plane centred on the origin, z-up: sample (i, j)
// stands at (i * scale - width * scale / 2, j * scale - height * scale / 2,
// height). Each cell has its own four vertices (a, b, c, d = (i, j), (i+1, j),
// (i, j+1), (i+1, j+1)), two triangles (a, b, c), (b, c, d), normals nA at a,
// b, c and nB at d, uvs (0,1), (1,1), (0,0), (1,0): the texture repeats once
// per cell. Fewer than two rows or columns give no cells.
//
// Throws std::runtime_error, leaving every output untouched:
//   "Only 8bit images supported for terrain"    bitsPerPixel is not 8
//   "Height map pixel data is incomplete"       `pixels` is shorter than the
//                                               rows the size asks for
void generateHeightGrid(int width, int height, int bitsPerPixel, const std::vector<unsigned char>& pixels, float scale,
                        std::vector<float>& heights, MeshArrays& mesh);
