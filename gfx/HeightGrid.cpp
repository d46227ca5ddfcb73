/*
 * Checks the pixel block, then clears the outputs, fills the heights and builds the mesh from
 * them. Both checks come before the first clear, so the errors thrown here leave the outputs as
 * they were. Row padding matters only while the heights are filled, since the mesh step samples
 * the finished heights.
 */
#include "gfx/HeightGrid.h"

#include "gfx/Bitmap.h"
#include "gfx/MeshArrays.h"

#include <glm/glm.hpp>

#include <stdexcept>

namespace {
constexpr int HeightBitsPerPixel = 8;
constexpr double MaxPixelValue = 255.0;
}

void generateHeightGrid(int width, int height, int bitsPerPixel, const std::vector<unsigned char>& pixels, float scale,
                        std::vector<float>& heights, MeshArrays& mesh)
{
    if (bitsPerPixel != HeightBitsPerPixel)
        throw std::runtime_error("Only 8bit images supported for terrain");
    const std::size_t columns = width > 0 ? static_cast<std::size_t>(width) : 0;
    const std::size_t rows = height > 0 ? static_cast<std::size_t>(height) : 0;
    const std::size_t stride = bitmapRowSize(static_cast<int>(columns), HeightBitsPerPixel);
    // The last row may come without its padding: at width 5 and height 3 the stride is 8, so 8 * 2
    // + 5 = 21 bytes are enough.
    if (rows > 0 && (pixels.size() < stride * (rows - 1) + columns))
        throw std::runtime_error("Height map pixel data is incomplete");

    heights.clear();
    mesh.clear();

    heights.reserve(columns * rows);
    for (std::size_t j = 0; j < rows; ++j)
        for (std::size_t i = 0; i < columns; ++i)
            heights.push_back(static_cast<float>(pixels[j * stride + i] / MaxPixelValue));
    // The heights are already filled here and the mesh stays empty. Leaving now also keeps columns
    // - 1 and rows - 1 from wrapping round at zero.
    if (columns < 2 || rows < 2)
        return;

    const float offX = static_cast<float>(columns) * scale / 2.0f;
    const float offY = static_cast<float>(rows) * scale / 2.0f;
    auto sample = [&](std::size_t p, std::size_t r) {
        return glm::vec3(static_cast<float>(p) * scale - offX, static_cast<float>(r) * scale - offY,
                         heights[r * columns + p]);
    };

    const std::size_t cells = (columns - 1) * (rows - 1);
    mesh.positions.reserve(cells * 12);
    mesh.normals.reserve(cells * 12);
    mesh.uvs.reserve(cells * 8);
    mesh.indices.reserve(cells * 6);

    std::uint32_t q = 0;
    for (std::size_t j = 0; j + 1 < rows; ++j) {
        for (std::size_t i = 0; i + 1 < columns; ++i, ++q) {
            const glm::vec3 a = sample(i, j);
            const glm::vec3 b = sample(i + 1, j);
            const glm::vec3 c = sample(i, j + 1);
            const glm::vec3 d = sample(i + 1, j + 1);
            const glm::vec3 nA = glm::normalize(glm::cross(b - a, c - a));
            // This operand order makes nB face +z like nA: on a flat cell c - d is (-s, 0, 0) and
            // b - d is (0, -s, 0), whose cross product is (0, 0, s * s).
            const glm::vec3 nB = glm::normalize(glm::cross(c - d, b - d));

            for (const glm::vec3& p : {a, b, c, d})
                mesh.positions.insert(mesh.positions.end(), {p.x, p.y, p.z});
            for (const glm::vec3& n : {nA, nA, nA, nB})
                mesh.normals.insert(mesh.normals.end(), {n.x, n.y, n.z});
            mesh.uvs.insert(mesh.uvs.end(), {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f});
            // Cell q owns vertices 4q to 4q + 3, so cell 1 adds 4, 5, 6 and 5, 6, 7.
            mesh.indices.insert(mesh.indices.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 1, 4 * q + 2, 4 * q + 3});
        }
    }
}
