#pragma once
#include <cstdint>
#include <vector>

// The CPU side of a shape, flat arrays of scalars that travel together.
struct MeshArrays {
    std::vector<float> positions;       // x, y, z per vertex, object space
    std::vector<std::uint32_t> indices; // triangle list, 3 per triangle
    std::vector<float> normals;         // x, y, z per vertex
    std::vector<float> uvs;             // u, v per vertex

    void clear()
    {
        positions.clear();
        indices.clear();
        normals.clear();
        uvs.clear();
    }
};
