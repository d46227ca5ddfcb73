/*
 * Computes height maps, two textures and a box mesh from formulas, with no state kept between
 * calls. The height maps are returned as 8-bit bitmaps in memory, while the textures go through
 * one shared template that asks a colour function for each pixel and writes a 24-bit BMP. Images
 * are filled from the bottom row up, which is also the row order of a BMP with positive height.
 */
#include "ProceduralAssets.h"

#include "tools/support/BmpWriter.h"
#include "tools/support/WriteFile.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Must agree with the spacing the caller gives the ground mesh; otherwise the lake and the hill
// end up at other world positions than landscape() gives them.
constexpr float SampleSpacing = 0.1f; // world units between height samples

// The added 0.5 makes the later cast to a byte round to nearest: 0.35 gives 89.75 and so 89. The
// clamp keeps the largest value at 255.5, which still fits a byte as 255.
float byteToUnit(float value) { return std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f; }

// Height (0..1) of the test landscape at world (x, y).
float landscape(float x, float y)
{
    // The three waves add at most 0.115 either way, so the land stays within 0.405 to 0.635 before
    // the lake and the hill are applied.
    float h = 0.52f;
    h += 0.06f * std::sin(0.7f * x + 0.3f) * std::cos(0.55f * y);
    h += 0.04f * std::sin(1.3f * y + 0.9f * x);
    h += 0.015f * std::sin(2.9f * x - 1.7f * y);
    // The lake basin, north-west of the centre.
    const float lx = x + 4.0f;
    const float ly = y - 4.5f;
    // A Gaussian dip centred on (-4, 4.5): 0.45 deep in the middle and about 0.27 deep 2.6 units
    // away.
    h -= 0.45f * std::exp(-(lx * lx + ly * ly) / (2.0f * 2.6f * 2.6f));
    // A steep hill with a flat top, south-east of the centre.
    const float hx = x - 5.0f;
    const float hy = y + 2.0f;
    // The factor 0.6 stretches the hill along y. r is 1 at 1.7 units along x, but only at about
    // 2.2 units along y.
    const float r = std::sqrt(hx * hx + 0.6f * hy * hy) / 1.7f;
    // The fourth power makes the flat top and steep sides: at r = 0.5 the hill keeps 94% of its
    // height, at r = 1 it keeps 37%, at r = 1.5 under 1%.
    h += 0.4f * std::exp(-r * r * r * r);
    return h;
}

// `colour` gives red, green, blue in 0..1 for pixel (i, j), j = 0 the bottom row.
template <typename Colour>
void writeTexture(const std::string& path, int size, Colour colour)
{
    const std::size_t row = bitmapRowSize(size, 24);
    // The zero fill gives any padding after a row's last pixel a fixed value.
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(size), 0);
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            const glm::vec3 c = colour(i, j);
            unsigned char* p = &pixels[static_cast<std::size_t>(j) * row + static_cast<std::size_t>(i) * 3];
            // BMP stores the channels as blue, green, red.
            p[0] = static_cast<unsigned char>(byteToUnit(c.b));
            p[1] = static_cast<unsigned char>(byteToUnit(c.g));
            p[2] = static_cast<unsigned char>(byteToUnit(c.r));
        }
    }
    std::vector<unsigned char> bytes = bmpHeader(size, size, 24, 0, static_cast<std::uint32_t>(pixels.size()));
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    writeFileBytes(path, bytes);
}

} // namespace

Bitmap makeHeightMap(int size)
{
    Bitmap bitmap;
    bitmap.width = size;
    bitmap.height = size;
    bitmap.bitsPerPixel = 8;
    const std::size_t row = bitmapRowSize(size, 8);
    bitmap.pixels.assign(row * static_cast<std::size_t>(size), 0);
    // Puts world (0, 0) in the middle of the map: 200 samples give 10, so they run from -10 to
    // 9.9.
    const float half = static_cast<float>(size) * SampleSpacing / 2.0f;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const float x = static_cast<float>(i) * SampleSpacing - half;
            const float y = static_cast<float>(j) * SampleSpacing - half;
            bitmap.pixels[static_cast<std::size_t>(j) * row + static_cast<std::size_t>(i)]
                = static_cast<unsigned char>(byteToUnit(landscape(x, y)));
        }
    return bitmap;
}

Bitmap makeFlatMap(int size, unsigned char level)
{
    Bitmap bitmap;
    bitmap.width = size;
    bitmap.height = size;
    bitmap.bitsPerPixel = 8;
    // Rows are filled whole, any padding bytes included.
    bitmap.pixels.assign(bitmapRowSize(size, 8) * static_cast<std::size_t>(size), level);
    return bitmap;
}

void writeWaterTexture(const std::string& path, int size)
{
    writeTexture(path, size, [size](int i, int j) {
        const float u = 6.2831853f * static_cast<float>(i) / static_cast<float>(size);
        const float v = 6.2831853f * static_cast<float>(j) / static_cast<float>(size);
        // u and v make one full turn across the picture and enter the sines only in whole
        // multiples, so opposite edges meet without a seam when the texture repeats. The sum stays
        // within 0 to 1, which keeps the mix between the two blues.
        const float ripple = 0.5f + 0.25f * std::sin(2.0f * u + std::sin(v)) + 0.25f * std::sin(3.0f * v - u);
        return glm::mix(glm::vec3(0.05f, 0.22f, 0.38f), glm::vec3(0.22f, 0.48f, 0.62f), ripple);
    });
}

void writeShellTexture(const std::string& path, int size)
{
    writeTexture(path, size, [size](int, int j) {
        const float v = static_cast<float>(j) / static_cast<float>(size);
        // The sine rises from 0 at the bottom row to 1 at mid-height, and the fourth power narrows
        // the band: with size 64, row 16 gives 0.25 and row 32 gives 1.
        const float band = std::pow(std::sin(3.14159265f * v), 4.0f);
        return glm::mix(glm::vec3(0.95f, 0.45f, 0.08f), glm::vec3(1.0f, 0.92f, 0.55f), band);
    });
}

MeshArrays makeBox(const glm::vec3& size, const glm::vec3& centre)
{
    MeshArrays box;
    const glm::vec3 half = size / 2.0f;
    const glm::vec3 axes[3] = {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    std::uint32_t first = 0;
    for (int a = 0; a < 3; ++a) {
        for (const float side : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[a] * side;
            // The side flips u but not v, so that u x v equals n on both sides of an axis. The
            // corners then run counter-clockwise seen from outside on all six faces; flipping both
            // would turn three faces inside out.
            const glm::vec3 u = axes[(a + 1) % 3] * side;
            const glm::vec3 v = axes[(a + 2) % 3];
            // n has one non-zero component, so the product moves from the centre along that axis
            // only, by half the box's extent there.
            const glm::vec3 face = centre + n * half;
            const glm::vec3 du = u * half;
            const glm::vec3 dv = v * half;
            const glm::vec3 corners[4] = {face - du - dv, face + du - dv, face + du + dv, face - du + dv};
            const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
            for (int k = 0; k < 4; ++k) {
                box.positions.insert(box.positions.end(), {corners[k].x, corners[k].y, corners[k].z});
                box.normals.insert(box.normals.end(), {n.x, n.y, n.z});
                box.uvs.insert(box.uvs.end(), {uvs[2 * k], uvs[2 * k + 1]});
            }
            // Two triangles share the diagonal from corner 0 to corner 2. `first` advances by 4
            // per face, so the second face uses vertices 4 to 7.
            box.indices.insert(box.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
            first += 4;
        }
    }
    return box;
}
