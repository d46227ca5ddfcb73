// Height queries over the grid (no GL): the terrain's heightAt.
#include "game/HeightField.h"
#include "game/Terrain.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Builds small height grids by hand and compares the heights they return with values worked out on
// paper. A grid is centred on the origin, sample c lying at (c - columns / 2) * scale, and each
// cell is split into two flat triangles along one diagonal. Points that no cell covers must give
// positive infinity, which callers can test for. The tests move from values inside cells to
// continuity between them, then to the edges, degenerate sizes, the terrain wrapper and level
// ground.
constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Heights are stored row by row, sample (c, r) at index r * columns + c. Nothing checks the
// vector's length against columns * rows, which lets a test build a grid that is too short.
HeightField grid(unsigned columns, unsigned rows, float scale, std::vector<float> heights)
{
    HeightField field;
    field.columns = columns;
    field.rows = rows;
    field.scale = scale;
    field.heights = std::move(heights);
    return field;
}

// The 3 x 3 grid with the centre sample at 1.0 and the others at 0.5.
HeightField peak() { return grid(3, 3, 0.1f, {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f}); }

// A 4 x 4 grid of uneven heights, scale 0.25 (covers [-0.5, 0.5) in x and y).
HeightField uneven()
{
    return grid(4, 4, 0.25f,
                {0.1f, 0.9f, 0.3f, 0.7f, 0.5f, 0.2f, 0.8f, 0.4f, 0.6f, 0.0f, 1.0f, 0.35f, 0.25f, 0.75f, 0.45f, 0.15f});
}

struct Query {
    std::string name;
    float x;
    float y;
    float expected;
};

TEST(HeightAt, ThreeByThreePeak)
{
    const HeightField field = peak();
    // Samples lie at -0.15, -0.05 and 0.05. At -0.075 both cell fractions are 0.75, so the height
    // falls from the peak by 0.25 * 0.5 along each axis: 1 - 0.125 - 0.125 = 0.75.
    const std::vector<Query> queries = {
        {"on the centre sample", -0.05f, -0.05f, 1.0f},
        {"second triangle of cell (0, 0)", -0.075f, -0.075f, 0.75f},
        {"first triangle of cell (0, 0)", -0.125f, -0.125f, 0.5f},
        {"on the diagonal of cell (1, 1)", 0.0f, 0.0f, 0.5f},
        {"on the south-west sample", -0.15f, -0.15f, 0.5f},
        {"half way to the peak along x", -0.1f, -0.05f, 0.75f},
    };
    for (const Query& q : queries)
        EXPECT_NEAR(field.heightAt(q.x, q.y), q.expected, 1e-5f) << q.name;
}

TEST(HeightAt, SamplesAreHitExactly)
{
    const HeightField field = uneven();
    // The last row and column are left out because no cell starts there, so a query on them is
    // already off the grid.
    for (unsigned r = 0; r + 1 < field.rows; ++r)
        for (unsigned c = 0; c + 1 < field.columns; ++c) {
            // Multiples of 0.25 are exact in binary, so the cell fractions come out as exactly 0
            // and the comparison needs no tolerance.
            const float x = (static_cast<float>(c) - 2.0f) * 0.25f;
            const float y = (static_cast<float>(r) - 2.0f) * 0.25f;
            EXPECT_EQ(field.heightAt(x, y), field.heights[r * 4 + c]) << c << ", " << r;
        }
}

TEST(HeightAt, ContinuousAcrossDiagonalsAndCellBorders)
{
    const HeightField field = uneven();
    const float step = 1e-3f;
    // Walk across the whole grid along lines that cross every diagonal and
    // every cell border; neighbouring answers differ by at most slope * step.
    const float maxSlope = 1.0f / 0.25f;
    for (const float y0 : {-0.49f, -0.3f, -0.12f, 0.07f, 0.2f}) {
        float previous = field.heightAt(-0.5f, y0);
        // The last column stands at x = 0.25, where the cells end, so the walk stops just short of
        // it.
        for (float x = -0.5f + step; x < 0.25f - step; x += step) {
            const float h = field.heightAt(x, y0 + 0.3f * (x + 0.5f));
            if (std::isinf(h))
                break; // walked off the last cell row
            // The line also climbs 0.3 in y per unit of x, so the slope along it can reach 4 * 1.3
            // = 5.2; the factor 2 leaves room for that and for rounding.
            EXPECT_LE(std::abs(h - previous), maxSlope * step * 2.0f) << "x " << x << " y0 " << y0;
            previous = h;
        }
    }
}

TEST(HeightAt, BothTrianglesAgreeOnTheDiagonal)
{
    const HeightField field = uneven();
    // Cell (1, 1): corners (c + 1, r) and (c, r + 1); fx = 1 - fy on the diagonal.
    for (const float fx : {0.1f, 0.25f, 0.5f, 0.8f}) {
        // For fx = 0.25 this gives x = -0.1875 and y = -0.0625, and the expected height is 0.8 +
        // 0.75 * (0.0 - 0.8) = 0.2.
        const float x = (1.0f + fx - 2.0f) * 0.25f;
        const float y = (1.0f + (1.0f - fx) - 2.0f) * 0.25f;
        const float h10 = field.heights[1 * 4 + 2];
        const float h01 = field.heights[2 * 4 + 1];
        EXPECT_NEAR(field.heightAt(x, y), h10 + (1.0f - fx) * (h01 - h10), 1e-5f) << fx;
    }
}

TEST(HeightAt, OffTheGridIsInfinite)
{
    const HeightField field = peak(); // samples from -0.15 to 0.05, cells up to x, y < 0.05
    // The huge, infinite and NaN inputs matter because converting a float to an integer type that
    // cannot hold it is undefined in C++; the range has to be settled before a cell index is
    // formed.
    const std::vector<Query> queries = {
        {"just west", -0.151f, -0.1f, Infinity},
        {"just south", -0.1f, -0.151f, Infinity},
        {"last column", 0.06f, -0.1f, Infinity},
        {"last row", -0.1f, 0.06f, Infinity},
        {"far east", 1e30f, 0.0f, Infinity},
        {"far south", 0.0f, -1e30f, Infinity},
        {"x infinite", Infinity, 0.0f, Infinity},
        {"y minus infinite", 0.0f, -Infinity, Infinity},
        {"x not a number", NaN, 0.0f, Infinity},
        {"y not a number", 0.0f, NaN, Infinity},
    };
    for (const Query& q : queries)
        EXPECT_EQ(field.heightAt(q.x, q.y), Infinity) << q.name;
}

TEST(HeightAt, GridsWithoutCellsAnswerInfinityEverywhere)
{
    // With unsigned sizes, 0 - 1 wraps to a huge number, so the empty grid catches a cell count
    // computed as columns - 1 without a guard.
    const std::vector<std::pair<std::string, HeightField>> fields = {
        {"one column", grid(1, 5, 0.1f, std::vector<float>(5, 0.5f))},
        {"one row", grid(5, 1, 0.1f, std::vector<float>(5, 0.5f))},
        {"one sample", grid(1, 1, 0.1f, {0.5f})},
        {"empty", grid(0, 0, 0.1f, {})},
    };
    for (const auto& [name, field] : fields)
        for (float x = -0.6f; x <= 0.6f; x += 0.01f)
            for (const float y : {-0.3f, -0.05f, 0.0f, 0.04f, 0.2f})
                EXPECT_EQ(field.heightAt(x, y), Infinity) << name << " at " << x << ", " << y;
}

TEST(HeightAt, GridShorterThanItsSizeNeverReadsPastTheEnd)
{
    // Three rows promised, two delivered: the top cell row is not answered.
    const HeightField field = grid(3, 3, 1.0f, {0, 0, 0, 0, 0, 0});
    // Rows lie at y = -1.5, -0.5 and 0.5, so y = -0.2 needs the absent third row, while y = -1.0
    // uses only the first two.
    EXPECT_EQ(field.heightAt(-1.0f, -0.2f), Infinity);
    EXPECT_EQ(field.heightAt(-1.0f, -1.0f), 0.0f);
}

TEST(HeightAt, TerrainIgnoresItsModelMatrix)
{
    Terrain terrain(3, 3, 0.1f, peak().heights, nullptr, nullptr, nullptr, 3);
    const float before = terrain.heightAt(-0.075f, -0.075f);
    terrain.model = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, -3.0f, 2.0f));
    // Queries are in the grid's own coordinates, so moving the model must leave the answer
    // identical, not merely close.
    EXPECT_EQ(terrain.heightAt(-0.075f, -0.075f), before);
    EXPECT_NEAR(before, 0.75f, 1e-6f);
    EXPECT_EQ(terrain.columns, 3u);
    EXPECT_EQ(terrain.rows, 3u);
    EXPECT_EQ(terrain.colorMode, 3);
}

} // namespace

TEST(HeightAt, LevelGroundIsItsHeightOverItsReachAndOffTheGridBeyond)
{
    for (const float reach : {5.0f, 1000.0f}) {
        SCOPED_TRACE(reach);
        const HeightField level = HeightField::level(0.75f, reach);
        // The reach itself is included on both axes. Between one and three times the reach nothing
        // is checked, so the exact edge is left open.
        for (const float x : {-reach, -0.5f * reach, 0.0f, 0.3f, reach})
            for (const float y : {-reach, 0.0f, 0.9f * reach, reach})
                EXPECT_EQ(level.heightAt(x, y), 0.75f) << x << ", " << y;
        EXPECT_EQ(level.heightAt(3.0f * reach, 0.0f), Infinity);
        EXPECT_EQ(level.heightAt(0.0f, -3.0f * reach), Infinity);
    }
}
