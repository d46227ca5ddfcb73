#pragma once
#include "gfx/Bitmap.h"
#include "gfx/MeshArrays.h"

#include <glm/vec3.hpp>

#include <string>

// Assets for the test scene, made from formulas so that the picture does not
// depend on the game's committed files.

// An 8-bit greyscale height map of `size` x `size` samples (0.1 world units
// apart, so 200 covers the shadow map's 20 x 20 units): rolling grass land
// around 0.45-0.6, a lake basin dipping to about 0.1 in the north-west, a
// steep rocky hill in the south-east reaching about 0.95.
Bitmap makeHeightMap(int size);
// An 8-bit map of the same size with every sample at `level` (0 to 255).
Bitmap makeFlatMap(int size, unsigned char level);

// Writes a 24-bit BMP of `size` x `size` pixels to `path`; throws
// std::runtime_error when the file cannot be written.
// Water: blue with soft ripples; shell: warm orange with a brighter band.
void writeWaterTexture(const std::string& path, int size);
void writeShellTexture(const std::string& path, int size);

// An axis-aligned box of `size` centred on `centre`, 24 unshared vertices
// with outward face normals and per-face uvs 0..1.
MeshArrays makeBox(const glm::vec3& size, const glm::vec3& centre);
