/*
 * Builds the sphere as a plain triangle list, walking an angle grid and appending six vertices per
 * cell to parallel arrays. Position, normal and uv of a vertex all come from its two grid numbers,
 * so the nth group in each array describes the same vertex.
 */
#include "gfx/Sphere.h"

#include "gfx/MeshArrays.h"

#include <glm/glm.hpp>

#include <cmath>

namespace {

constexpr int Segments = 200;
constexpr float Pi = 3.14159f; // the value the sphere has always been built with

void appendVertex(MeshArrays& out, int i, int j)
{
    const float u = static_cast<float>(i) / Segments;
    const float v = static_cast<float>(j) / Segments;
    const float theta = u * 2.0f * Pi;
    const float phi = v * Pi;

    // For example, i = 50 and j = 0 give u = 0.25 and v = 0: theta is a quarter turn and the point
    // lies at about (1, 0, 0).
    const glm::vec3 position(std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta));
    out.positions.insert(out.positions.end(), {position.x, position.y, position.z});
    // Outward: a unit sphere around the origin faces away from its centre.
    const glm::vec3 normal = glm::normalize(position);
    out.normals.insert(out.normals.end(), {normal.x, normal.y, normal.z});
    out.uvs.insert(out.uvs.end(), {u, v});
}

} // namespace

void generateSphere(MeshArrays& out)
{
    out.clear();
    constexpr std::size_t vertexCount = std::size_t(Segments) * Segments * 6;
    out.positions.reserve(vertexCount * 3);
    out.normals.reserve(vertexCount * 3);
    out.uvs.reserve(vertexCount * 2);
    out.indices.reserve(vertexCount);

    std::uint32_t counter = 0;
    for (int i = 0; i < Segments; ++i) {
        // Signed rows centre v on the equator; j + 1 reaches 100 in the last row, which gives v =
        // 0.5.
        for (int j = -Segments / 2; j < Segments / 2; ++j) {
            // corners 1 = (i, j), 2 = (i + 1, j), 3 = (i + 1, j + 1), 4 = (i, j + 1)
            appendVertex(out, i, j);
            // Both triangles run counter-clockwise when seen from outside.
            appendVertex(out, i + 1, j);
            appendVertex(out, i + 1, j + 1);
            appendVertex(out, i, j);
            appendVertex(out, i + 1, j + 1);
            appendVertex(out, i, j + 1);
            for (int k = 0; k < 6; ++k)
                out.indices.push_back(counter++);
        }
    }
}
