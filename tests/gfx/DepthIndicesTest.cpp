/*
 * Checks depthIndices, which takes packed xyz positions and a triangle index list and returns a
 * list of equal length where an index gives way to the first vertex at the same point. Two cases
 * feed it generated meshes, a height grid and a sphere, and compare both lists position by
 * position; the last spells out input and output by hand. Counting distinct indices shows how many
 * vertices the sharing saves.
 */
#include "gfx/DepthIndices.h"
#include "gfx/HeightGrid.h"
#include "gfx/MeshArrays.h"
#include "gfx/Sphere.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

namespace {

using Point = std::tuple<float, float, float>;

// Nothing checks the range, so `vertex` must be below positions.size() / 3. Tuples compare floats
// by value, which makes -0 equal to +0 here.
Point pointOf(const std::vector<float>& positions, std::uint32_t vertex)
{
    return {positions[3 * vertex], positions[3 * vertex + 1], positions[3 * vertex + 2]};
}

// Every index of `depth` names a vertex at the same point as the one it
// replaces, no later than it, and the first vertex at its point.
void expectSameTriangles(const MeshArrays& mesh, const std::vector<std::uint32_t>& depth)
{
    // The lengths must match first, since the loop reads mesh.indices at each k of `depth`.
    ASSERT_EQ(depth.size(), mesh.indices.size());
    for (std::size_t k = 0; k < depth.size(); ++k) {
        ASSERT_EQ(pointOf(mesh.positions, depth[k]), pointOf(mesh.positions, mesh.indices[k])) << "index " << k;
        ASSERT_LE(depth[k], mesh.indices[k]) << "index " << k;
        // A linear scan per index, cheap for the eight vertices of the grid case.
        for (std::uint32_t earlier = 0; earlier < depth[k]; ++earlier)
            ASSERT_NE(pointOf(mesh.positions, earlier), pointOf(mesh.positions, depth[k])) << "index " << k;
    }
}

std::size_t distinct(const std::vector<std::uint32_t>& indices)
{
    return std::set<std::uint32_t>(indices.begin(), indices.end()).size();
}

} // namespace

TEST(DepthIndices, SharedCornersOfAGridAreOnePointEach)
{
    // Three by two heights: two cells of four vertices each, sharing an edge.
    const std::vector<unsigned char> pixels = {0, 10, 20, 0, 30, 40, 50, 0};
    std::vector<float> heights;
    MeshArrays grid;
    generateHeightGrid(3, 2, 8, pixels, 0.1f, heights, grid);
    ASSERT_EQ(grid.positions.size(), 8u * 3u);
    const std::vector<std::uint32_t> depth = depthIndices(grid.positions, grid.indices);
    expectSameTriangles(grid, depth);
    EXPECT_EQ(distinct(grid.indices), 8u);
    // Eight vertices less the two that repeat the shared edge's ends leave six points.
    EXPECT_EQ(distinct(depth), 6u) << "the two corners of the shared edge are shaded once";
}

TEST(DepthIndices, TheSphereIsShadedOncePerPoint)
{
    MeshArrays sphere;
    generateSphere(sphere);
    const std::vector<std::uint32_t> depth = depthIndices(sphere.positions, sphere.indices);
    ASSERT_EQ(depth.size(), sphere.indices.size());
    for (std::size_t k = 0; k < depth.size(); ++k)
        ASSERT_EQ(pointOf(sphere.positions, depth[k]), pointOf(sphere.positions, sphere.indices[k])) << "index " << k;
    // Each point of the 200 x 200 quad grid is written six times over.
    EXPECT_LT(distinct(depth) * 5, sphere.indices.size());
}

TEST(DepthIndices, PointsDifferingInOneBitStayApartAndStrayIndicesAreKept)
{
    MeshArrays mesh;
    // Vertices 0 and 2 coincide, as do 3 and 4. Vertex 1 differs from 0 in the sign of x alone,
    // and 5 holds the numbers of 3 with y and z swapped.
    mesh.positions = {0.0f, 0.0f, 0.0f,  -0.0f, 0.0f, 0.0f,  0.0f, 0.0f, 0.0f,  1.0f, 2.0f, 3.0f,
                      1.0f, 2.0f, 3.0f,  1.0f, 3.0f, 2.0f};
    mesh.indices = {2, 4, 5, 1, 0, 3, 9, 2, 4};
    const std::vector<std::uint32_t> depth = depthIndices(mesh.positions, mesh.indices);
    EXPECT_EQ(depth, (std::vector<std::uint32_t>{0, 3, 5, 1, 0, 3, 9, 0, 3}))
        << "-0 is not +0 in the bits; 9 is past the six vertices";
}
