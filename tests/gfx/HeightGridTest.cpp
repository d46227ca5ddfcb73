// The height-map grid generator: heights, cell mesh, row padding, refusals.
#include "gfx/HeightGrid.h"
#include "gfx/MeshArrays.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

glm::vec3 vec3At(const std::vector<float>& v, std::size_t vertex)
{
    return glm::vec3(v[3 * vertex], v[3 * vertex + 1], v[3 * vertex + 2]);
}

// Compares component by component, so a failure shows which axis is off; `what` names the vertex.
void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
}

TEST(HeightGrid, FlatTwoByTwoIsOneCell)
{
    const Bytes pixels = {0, 0, 0, 0, 0, 0, 0, 0}; // two rows padded to 4 bytes
    std::vector<float> heights;
    MeshArrays mesh;
    generateHeightGrid(2, 2, 8, pixels, 0.1f, heights, mesh);

    EXPECT_EQ(heights, std::vector<float>({0, 0, 0, 0}));
    ASSERT_EQ(mesh.positions.size(), 12u);
    // A sample's x is (column - width / 2) * scale, and y follows the row in the same way: with
    // width 2 and scale 0.1, column 0 lands at -0.1 and column 1 at 0.
    expectVecNear(vec3At(mesh.positions, 0), {-0.1f, -0.1f, 0}, "a");
    expectVecNear(vec3At(mesh.positions, 1), {0, -0.1f, 0}, "b");
    expectVecNear(vec3At(mesh.positions, 2), {-0.1f, 0, 0}, "c");
    expectVecNear(vec3At(mesh.positions, 3), {0, 0, 0}, "d");
    for (std::size_t k = 0; k < 4; ++k)
        expectVecNear(vec3At(mesh.normals, k), {0, 0, 1}, "normal " + std::to_string(k));
    // The triangles are a b c and b c d. Seen from above the first runs counter-clockwise and the
    // second clockwise, so the winding alone does not give both an upward normal.
    EXPECT_EQ(mesh.indices, std::vector<std::uint32_t>({0, 1, 2, 1, 2, 3}));
    // In corner order a, b, c, d: u grows with x, while v is 1 on the southern edge and 0 on the
    // northern one.
    EXPECT_EQ(mesh.uvs, std::vector<float>({0, 1, 1, 1, 0, 0, 1, 0}));
}

TEST(HeightGrid, ThreeByThreeHeightsSizesAndPlacement)
{
    // Centre 255, the others 128 (1.0 and about 0.5); rows padded to 4 bytes.
    const Bytes pixels = {128, 128, 128, 0, 128, 255, 128, 0, 128, 128, 128, 0};
    std::vector<float> heights;
    MeshArrays mesh;
    generateHeightGrid(3, 3, 8, pixels, 0.1f, heights, mesh);

    ASSERT_EQ(heights.size(), 9u);
    EXPECT_EQ(heights[4], 1.0f);
    EXPECT_FLOAT_EQ(heights[0], 128.0f / 255.0f);
    // Three samples a side make 2 x 2 cells, and each cell has four vertices of its own: 16 in
    // all, not the 9 a shared layout would have.
    EXPECT_EQ(mesh.positions.size(), 4u * 4u * 3u);
    EXPECT_EQ(mesh.normals.size(), 4u * 4u * 3u);
    EXPECT_EQ(mesh.uvs.size(), 4u * 4u * 2u);
    ASSERT_EQ(mesh.indices.size(), 4u * 6u);
    // Cell q owns vertices 4q to 4q + 3; for q = 2 the six indices are 8, 9, 10, 9, 10, 11.
    for (std::uint32_t q = 0; q < 4; ++q) {
        const std::vector<std::uint32_t> cell(mesh.indices.begin() + 6 * q, mesh.indices.begin() + 6 * q + 6);
        EXPECT_EQ(cell, std::vector<std::uint32_t>({4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 1, 4 * q + 2, 4 * q + 3}));
    }
    // Cells run along a row first: cell 1 is (1, 0), cell 2 is (0, 1). Its corner d
    // of cell (0, 0) is the centre sample at (-0.05, -0.05, 1).
    expectVecNear(vec3At(mesh.positions, 3), {-0.05f, -0.05f, 1.0f}, "centre");
    // Corner a of cell 1 is the sample at column 1, row 0: x = (1 - 1.5) * 0.1 = -0.05 and y = (0
    // - 1.5) * 0.1 = -0.15.
    expectVecNear(vec3At(mesh.positions, 4), {-0.05f, -0.15f, 128.0f / 255.0f}, "cell 1 corner a");
    expectVecNear(vec3At(mesh.positions, 8), {-0.15f, -0.05f, 128.0f / 255.0f}, "cell 2 corner a");
    // Every normal leans away from the peak and points up.
    for (std::size_t k = 0; k < 16; ++k) {
        const glm::vec3 n = vec3At(mesh.normals, k);
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
        EXPECT_GT(n.z, 0.0f);
    }
}

TEST(HeightGrid, NormalsFollowEachTriangle)
{
    // a = 0, b = 1 (east of a), c = 0, d = 0 at scale 0.1.
    const Bytes pixels = {0, 255, 0, 0, 0, 0, 0, 0};
    std::vector<float> heights;
    MeshArrays mesh;
    generateHeightGrid(2, 2, 8, pixels, 0.1f, heights, mesh);
    // cross(b - a, c - a) = cross((0.1, 0, 1), (0, 0.1, 0)) = (-0.1, 0, 0.01), which has the
    // direction of (-1, 0, 0.1).
    const glm::vec3 nA = glm::normalize(glm::vec3(-1.0f, 0.0f, 0.1f));
    // Corners b and c belong to both triangles but carry the normal of the first; only d takes
    // that of the second.
    for (std::size_t k = 0; k < 3; ++k)
        expectVecNear(vec3At(mesh.normals, k), nA, "nA at " + std::to_string(k));
    // d = 0: cross(c - d, b - d) = cross((-0.1, 0, 0), (0, -0.1, 1)).
    const glm::vec3 nB = glm::normalize(glm::cross(glm::vec3(-0.1f, 0, 0), glm::vec3(0, -0.1f, 1)));
    // The product is (0, 0.1, 0.01): this triangle leans north, where the first leans west.
    expectVecNear(vec3At(mesh.normals, 3), nB, "nB");
    EXPECT_GT(nB.z, 0.0f);
}

TEST(HeightGrid, ByteValuesScaleToUnitHeights)
{
    const Bytes pixels = {255, 1, 0, 0, 100, 254, 0, 0};
    std::vector<float> heights;
    MeshArrays mesh;
    generateHeightGrid(2, 2, 8, pixels, 0.1f, heights, mesh);
    EXPECT_EQ(heights[0], 1.0f);
    EXPECT_EQ(heights[1], static_cast<float>(1.0 / 255.0));
    // Rows take 4 bytes, so the third height comes from pixels[4], the first byte of the second
    // row, and not from the padding at pixels[2].
    EXPECT_EQ(heights[2], static_cast<float>(100.0 / 255.0));
    EXPECT_EQ(heights[3], static_cast<float>(254.0 / 255.0));
}

TEST(HeightGrid, RowPaddingIsSkipped)
{
    // Five samples per row, three padding bytes (set to 255 so that a stray read shows).
    const Bytes pixels = {0, 10, 20, 30, 40, 255, 255, 255, 50, 60, 70, 80, 90, 255, 255, 255};
    std::vector<float> heights;
    MeshArrays mesh;
    generateHeightGrid(5, 2, 8, pixels, 0.1f, heights, mesh);
    ASSERT_EQ(heights.size(), 10u);
    // Height 5 must come from byte 8, value 50. Reading on into the padding at byte 5 would give
    // 1.0 instead.
    for (std::size_t k = 0; k < 10; ++k)
        EXPECT_FLOAT_EQ(heights[k], static_cast<float>(10.0 * k / 255.0)) << k;
    EXPECT_EQ(mesh.indices.size(), 4u * 6u);
}

TEST(HeightGrid, RefusesOtherBitDepthsLeavingOutputsAlone)
{
    // The outputs start with marker values, so clearing or filling them before the refusal would
    // show.
    std::vector<float> heights = {7.0f};
    MeshArrays mesh;
    mesh.positions = {1, 2, 3};
    mesh.indices = {9};
    // Sixteen bytes are enough for two rows of two pixels even at 32 bits, so the depth is the
    // only ground for refusal.
    const Bytes pixels(2 * 8, 0);
    for (const int bits : {24, 1, 32}) {
        try {
            generateHeightGrid(2, 2, bits, pixels, 0.1f, heights, mesh);
            FAIL() << bits << " bits accepted";
        } catch (const std::runtime_error& e) {
            // The message is compared word for word; rewording it in the generator means changing
            // it here.
            EXPECT_STREQ(e.what(), "Only 8bit images supported for terrain");
        }
        EXPECT_EQ(heights, std::vector<float>({7.0f}));
        EXPECT_EQ(mesh.positions, std::vector<float>({1, 2, 3}));
        EXPECT_EQ(mesh.indices, std::vector<std::uint32_t>({9}));
    }
}

TEST(HeightGrid, ShortPixelBlockIsRefused)
{
    std::vector<float> heights;
    MeshArrays mesh;
    // Ten bytes would cover the nine samples if rows were packed, so this passes only when the row
    // padding is counted.
    const Bytes pixels(4 * 2 + 2, 0); // three rows of 4 bytes need at least 4 + 4 + 3
    EXPECT_THROW(generateHeightGrid(3, 3, 8, pixels, 0.1f, heights, mesh), std::runtime_error);
    // The size is checked before any height is written.
    EXPECT_TRUE(heights.empty());
}

TEST(HeightGrid, SecondRunReplacesTheFirst)
{
    std::vector<float> heights;
    MeshArrays mesh;
    // The larger grid goes first: its 9 heights and 48 position floats would show in the sizes
    // below if the second run appended or kept a tail.
    generateHeightGrid(3, 3, 8, Bytes(12, 50), 0.1f, heights, mesh);
    generateHeightGrid(2, 2, 8, Bytes(8, 200), 0.1f, heights, mesh);
    EXPECT_EQ(heights.size(), 4u);
    EXPECT_EQ(mesh.positions.size(), 12u);
    EXPECT_EQ(mesh.normals.size(), 12u);
    EXPECT_EQ(mesh.uvs.size(), 8u);
    EXPECT_EQ(mesh.indices.size(), 6u);
}

TEST(HeightGrid, SingleRowOrColumnGivesHeightsButNoCells)
{
    // Sixteen bytes serve both shapes: 4 x 1 needs one row of 4 bytes, and 1 x 4 needs four rows
    // of one sample and three padding bytes.
    for (const auto& size : {std::pair<int, int>{4, 1}, {1, 4}}) {
        std::vector<float> heights;
        MeshArrays mesh;
        // Old indices must go even when there are no cells to write; left in place they would
        // point into empty positions.
        mesh.indices = {1, 2, 3};
        generateHeightGrid(size.first, size.second, 8, Bytes(16, 51), 0.1f, heights, mesh);
        // 51 / 255 = 0.2.
        EXPECT_EQ(heights, std::vector<float>(4, 0.2f)) << size.first << " x " << size.second;
        EXPECT_TRUE(mesh.positions.empty());
        EXPECT_TRUE(mesh.indices.empty());
    }
}

TEST(HeightGrid, PictureStaysUprightSeenFromAbove)
{
    // Bottom-left pixel (first byte) high: its sample is the most south-western.
    Bytes pixels(3 * 4, 0);
    pixels[0] = 255;
    std::vector<float> heights;
    MeshArrays mesh;
    generateHeightGrid(3, 3, 8, pixels, 0.5f, heights, mesh);
    // Vertex 0 is corner a of the first cell, at (0 - 1.5) * 0.5 = -0.75 on both axes. A generator
    // that flipped the rows would put the high sample at the northern edge.
    expectVecNear(vec3At(mesh.positions, 0), {-0.75f, -0.75f, 1.0f}, "south-west sample");
}

} // namespace
