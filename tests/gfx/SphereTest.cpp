// The shell's sphere mesh: sizes, layout, first vertices, outward normals, winding.
#include "gfx/MeshArrays.h"
#include "gfx/Sphere.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float Pi = 3.14159f;

glm::vec3 at3(const std::vector<float>& v, std::size_t k) { return glm::vec3(v[3 * k], v[3 * k + 1], v[3 * k + 2]); }
glm::vec2 at2(const std::vector<float>& v, std::size_t k) { return glm::vec2(v[2 * k], v[2 * k + 1]); }

// Grid point (i, j) as the sphere is defined: y is the polar axis.
glm::vec3 gridPoint(int i, int j)
{
    const float theta = static_cast<float>(i) / 200.0f * 2.0f * Pi;
    const float phi = static_cast<float>(j) / 200.0f * Pi;
    return glm::vec3(std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta));
}

class SphereMesh : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        arrays = new MeshArrays;
        // Old contents must go.
        arrays->positions = {9, 9, 9};
        arrays->indices = {5};
        arrays->normals = {1, 2, 3};
        arrays->uvs = {4, 4};
        generateSphere(*arrays);
    }
    static void TearDownTestSuite()
    {
        delete arrays;
        arrays = nullptr;
    }
    static MeshArrays* arrays;
};

MeshArrays* SphereMesh::arrays = nullptr;

TEST_F(SphereMesh, SizesLeaveOnlyTheSphere)
{
    EXPECT_EQ(arrays->positions.size(), 720000u);
    EXPECT_EQ(arrays->indices.size(), 240000u);
    EXPECT_EQ(arrays->normals.size(), 720000u);
    EXPECT_EQ(arrays->uvs.size(), 480000u);
}

TEST_F(SphereMesh, IndicesCountUp)
{
    for (std::uint32_t k = 0; k < arrays->indices.size(); ++k)
        ASSERT_EQ(arrays->indices[k], k);
}

TEST_F(SphereMesh, FirstCellStartsAtTheBottomPole)
{
    const int corners[6][2] = {{0, -100}, {1, -100}, {1, -99}, {0, -100}, {1, -99}, {0, -99}};
    const glm::vec2 uvs[6] = {{0, -0.5f}, {0.005f, -0.5f}, {0.005f, -0.495f},
                              {0, -0.5f}, {0.005f, -0.495f}, {0, -0.495f}};
    for (std::size_t k = 0; k < 6; ++k) {
        const glm::vec3 expected = gridPoint(corners[k][0], corners[k][1]);
        const glm::vec3 p = at3(arrays->positions, k);
        EXPECT_NEAR(p.x, expected.x, 1e-6f) << k;
        EXPECT_NEAR(p.y, expected.y, 1e-6f) << k;
        EXPECT_NEAR(p.z, expected.z, 1e-6f) << k;
        EXPECT_NEAR(at2(arrays->uvs, k).x, uvs[k].x, 1e-6f) << k;
        EXPECT_NEAR(at2(arrays->uvs, k).y, uvs[k].y, 1e-6f) << k;
    }
    // The pole is a few millionths off the axis (pi is 3.14159), at y = -1.
    EXPECT_NEAR(at3(arrays->positions, 0).y, -1.0f, 1e-6f);
    // The bottom pole faces straight down.
    const glm::vec3 n = at3(arrays->normals, 0);
    EXPECT_NEAR(n.x, 0.0f, 1e-5f);
    EXPECT_NEAR(n.y, -1.0f, 1e-6f);
    EXPECT_NEAR(n.z, 0.0f, 1e-5f);
}

// A unit sphere around the origin faces away from its centre everywhere, so
// that the side turned to the light is the lit one: each normal points along
// its own vertex, at the poles and at every latitude between.
TEST_F(SphereMesh, EveryNormalPointsOutwardAlongItsVertex)
{
    std::size_t worst = 0;
    float worstCosine = 2.0f;
    for (std::size_t k = 0; k < 240000; ++k) {
        const glm::vec3 outward = glm::normalize(at3(arrays->positions, k));
        const float cosine = glm::dot(at3(arrays->normals, k), outward);
        if (cosine < worstCosine) {
            worstCosine = cosine;
            worst = k;
        }
    }
    EXPECT_GT(worstCosine, 0.99999f) << "vertex " << worst << " at " << at3(arrays->positions, worst).x << ", "
                                     << at3(arrays->positions, worst).y << ", " << at3(arrays->positions, worst).z;
    // Half way up, at longitude 90 degrees: (cos 45, sin 45, 0).
    const std::size_t k = (50 * 200 + 150) * 6; // strip i = 50, cell j = 50: corner (50, 50)
    const glm::vec3 n = at3(arrays->normals, k);
    EXPECT_NEAR(n.x, 0.70710678f, 1e-4f);
    EXPECT_NEAR(n.y, 0.70710678f, 1e-4f);
    EXPECT_NEAR(n.z, 0.0f, 1e-4f);
}

TEST_F(SphereMesh, EquatorVertexFacesPlusZ)
{
    // Strip i = 0, cell j = 0 is cell 100; its first vertex is corner (0, 0).
    const std::size_t k = 100 * 6;
    EXPECT_EQ(at3(arrays->positions, k), glm::vec3(0, 0, 1));
    EXPECT_EQ(at3(arrays->normals, k), glm::vec3(0, 0, 1));
    EXPECT_EQ(at2(arrays->uvs, k), glm::vec2(0, 0));
}

TEST_F(SphereMesh, LastVertexIsTheTopPoleOfTheLastStrip)
{
    const std::size_t last = 240000 - 1; // corner 4 of cell (199, 99) = grid point (199, 100)
    const glm::vec3 expected = gridPoint(199, 100);
    EXPECT_NEAR(glm::distance(at3(arrays->positions, last), expected), 0.0f, 1e-6f);
    EXPECT_NEAR(at2(arrays->uvs, last).x, 0.995f, 1e-6f);
    EXPECT_NEAR(at2(arrays->uvs, last).y, 0.5f, 1e-6f);
}

TEST_F(SphereMesh, NormalsAreUnitAndTrianglesTurnOutward)
{
    for (std::size_t k = 0; k < 240000; k += 997)
        EXPECT_NEAR(glm::length(at3(arrays->normals, k)), 1.0f, 1e-5f) << k;
    // Away from the poles both triangles of a cell are counter-clockwise from outside.
    for (std::size_t cell = 7; cell < 40000; cell += 211) {
        if (cell % 200 == 0 || cell % 200 == 199)
            continue; // the pole rings hold one degenerate triangle each
        for (std::size_t t = 0; t < 2; ++t) {
            const std::size_t k = cell * 6 + t * 3;
            const glm::vec3 a = at3(arrays->positions, k);
            const glm::vec3 b = at3(arrays->positions, k + 1);
            const glm::vec3 c = at3(arrays->positions, k + 2);
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0.0f) << "cell " << cell << " triangle " << t;
        }
    }
}

} // namespace
