// libFuzzer target: any bytes, read as a BMP file by parseBitmap and, when
// the reader accepts them, turned into a height grid and its mesh by
// generateHeightGrid, exactly as the game builds its ground and water. The
// grid must have the promised sizes, every height in [0, 1] (the pixel byte
// / 255), finite positions and upward unit normals, and indices inside the
// mesh; a refused bitmap must leave the outputs untouched. The last input
// byte also cuts the pixel block short, to drive the generator's own check
// of how many bytes it was given.
#include "gfx/Bitmap.h"
#include "gfx/HeightGrid.h"
#include "gfx/MeshArrays.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr float Scale = 0.1f; // the game's grid spacing
constexpr float Sentinel = -7.0f;
constexpr float UnitTolerance = 1e-4f;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool untouched(const std::vector<float>& heights, const MeshArrays& mesh)
{
    return heights.size() == 1 && heights[0] == Sentinel && mesh.positions.size() == 1 && mesh.indices.size() == 1
        && mesh.normals.empty() && mesh.uvs.empty();
}

void checkGrid(const Bitmap& bitmap, const std::vector<unsigned char>& pixels, const std::vector<float>& heights,
               const MeshArrays& mesh)
{
    const std::size_t w = static_cast<std::size_t>(bitmap.width);
    const std::size_t h = static_cast<std::size_t>(bitmap.height);
    const std::size_t stride = bitmapRowSize(bitmap.width, 8);
    check(heights.size() == w * h);
    for (std::size_t j = 0; j < h; ++j)
        for (std::size_t i = 0; i < w; ++i) {
            const float value = heights[j * w + i];
            check(value >= 0.0f && value <= 1.0f);
            check(value == static_cast<float>(pixels[j * stride + i] / 255.0));
        }

    const std::size_t cells = (w >= 2 && h >= 2) ? (w - 1) * (h - 1) : 0;
    check(mesh.positions.size() == 12 * cells);
    check(mesh.normals.size() == 12 * cells);
    check(mesh.uvs.size() == 8 * cells);
    check(mesh.indices.size() == 6 * cells);
    for (const std::uint32_t index : mesh.indices)
        check(index < 4 * cells);
    for (const float p : mesh.positions)
        check(std::isfinite(p));
    for (std::size_t v = 0; v + 2 < mesh.normals.size(); v += 3) {
        const float x = mesh.normals[v], y = mesh.normals[v + 1], z = mesh.normals[v + 2];
        check(std::isfinite(x) && std::isfinite(y) && z > 0.0f);
        check(std::fabs(x * x + y * y + z * z - 1.0f) < UnitTolerance);
    }
}

void generate(const Bitmap& bitmap, const std::vector<unsigned char>& pixels)
{
    std::vector<float> heights{Sentinel};
    MeshArrays mesh;
    mesh.positions.push_back(Sentinel);
    mesh.indices.push_back(0);

    const std::size_t stride = bitmapRowSize(bitmap.width, 8);
    const bool complete = pixels.size() >= stride * static_cast<std::size_t>(bitmap.height - 1)
                              + static_cast<std::size_t>(bitmap.width);
    try {
        generateHeightGrid(bitmap.width, bitmap.height, bitmap.bitsPerPixel, pixels, Scale, heights, mesh);
    } catch (const std::runtime_error& error) {
        const char* expected = bitmap.bitsPerPixel != 8 ? "Only 8bit images supported for terrain"
                                                        : "Height map pixel data is incomplete";
        check(std::strcmp(error.what(), expected) == 0);
        check(bitmap.bitsPerPixel != 8 || !complete);
        check(untouched(heights, mesh));
        return;
    }
    check(bitmap.bitsPerPixel == 8 && complete);
    checkGrid(bitmap, pixels, heights, mesh);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bitmap bitmap;
    try {
        parseBitmap(data, size, bitmap);
    } catch (const std::runtime_error&) {
        return 0;
    }
    generate(bitmap, bitmap.pixels);

    const std::size_t cut = size > 0 ? data[size - 1] % (bitmap.pixels.size() + 1) : 0;
    if (cut > 0) {
        const std::vector<unsigned char> shorter(bitmap.pixels.begin(), bitmap.pixels.end() - cut);
        generate(bitmap, shorter);
    }
    return 0;
}
