#pragma once
#include <cstdint>
#include <vector>

// The index list of a depth-only draw of a mesh: `indices` with every index
// replaced by the first vertex whose position (x, y, z in `positions`, 3
// floats per vertex) has the same bits. The triangles are exactly the same,
// but a pass that reads only the positions shades each distinct point once
// instead of once per face that shares it (a grid cell's corners, a flat
// shaded model's edges, a sphere built of separate quads). An index at or
// beyond the vertex count is kept as it is. Needs no GL context.
std::vector<std::uint32_t> depthIndices(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices);
