// The committed height maps make a playable battlefield: the tanks start dry on
// level ground, and straight ahead of each lies water deep enough to drown in.
#include "support/CommittedMap.h"

#include "game/HeightField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float Spacing = 0.1f;        // the game's grid spacing for both maps
constexpr float DrowningDepth = 0.2f;  // tank origin this far under the surface
constexpr float ReachAhead = 3.0f;     // deep water within this drive
constexpr float LevelRadius = 1.0f;    // room to drive and turn at the start
constexpr float OneStep = 1.0f / 255;  // one grey level

struct Start {
    float x;       // world position on the x axis
    float forward; // direction the tank faces along x
};

const Start Starts[] = {{-3.0f, 1.0f}, {3.0f, -1.0f}};

class Battlefield : public testing::Test {
protected:
    HeightField ground = loadCommittedMap("heightmap.bmp");
    HeightField water = loadCommittedMap("watermap.bmp");

    // How far the ground at (x, y) lies under the water, by the game's rule:
    // where there is no water map the ground is dry.
    float floodDepth(float x, float y) const
    {
        const float surface = water.heightAt(x, y);
        return std::isfinite(surface) ? surface - ground.heightAt(x, y) : -1.0f;
    }
};

} // namespace

TEST_F(Battlefield, GridLiesInsideTheFieldAndMapsAgree)
{
    EXPECT_LE(ground.columns, 200u);
    EXPECT_LE(ground.rows, 200u);
    EXPECT_LE(ground.columns * Spacing / 2, 10.0f);
    EXPECT_LE(ground.rows * Spacing / 2, 10.0f);
    // Both grids are centred on the origin; the water's samples fall on the
    // ground's when the two sizes differ by an even number of samples.
    EXPECT_LE(water.columns, ground.columns);
    EXPECT_LE(water.rows, ground.rows);
    EXPECT_EQ((ground.columns - water.columns) % 2, 0u);
    EXPECT_EQ((ground.rows - water.rows) % 2, 0u);
}

TEST_F(Battlefield, WaterIsOneFlatSurface)
{
    const auto [low, high] = std::minmax_element(water.heights.begin(), water.heights.end());
    EXPECT_EQ(*low, *high);
    EXPECT_GT(*low, 0.0f);
}

TEST_F(Battlefield, TanksStartDryOnLevelGround)
{
    for (const Start& s : Starts) {
        const float h = ground.heightAt(s.x, 0.0f);
        EXPECT_LE(floodDepth(s.x, 0.0f), 0.0f) << "start " << s.x << " is under water";
        for (float dx = -LevelRadius; dx <= LevelRadius; dx += 0.05f)
            for (float dy = -LevelRadius; dy <= LevelRadius; dy += 0.05f)
                if (dx * dx + dy * dy <= LevelRadius * LevelRadius) {
                    ASSERT_NEAR(ground.heightAt(s.x + dx, dy), h, OneStep)
                        << "start " << s.x << " is not level at offset (" << dx << ", " << dy << ")";
                }
    }
}

TEST_F(Battlefield, DrivingStraightAheadReachesDrowningDepth)
{
    for (const Start& s : Starts) {
        float firstDeep = -1.0f;
        for (float d = 0.0f; d <= ReachAhead && firstDeep < 0.0f; d += 0.05f) {
            const float x = s.x + s.forward * d;
            if (floodDepth(x, 0.0f) >= DrowningDepth)
                firstDeep = d;
        }
        EXPECT_GE(firstDeep, 0.0f) << "no deep water within " << ReachAhead << " of start " << s.x;
    }
}

TEST_F(Battlefield, DeepWaterSpansAGoodStretchBetweenTheTanks)
{
    float deepStretch = 0.0f;
    for (float x = Starts[0].x; x <= Starts[1].x; x += 0.05f)
        if (floodDepth(x, 0.0f) >= DrowningDepth)
            deepStretch += 0.05f;
    EXPECT_GE(deepStretch, 1.0f) << "the deep water between the tanks is only a puddle";
}

TEST_F(Battlefield, TheWaterSheetCoversTheLakeAndEndsUnderDryBanks)
{
    const float level = water.heights.front();
    const unsigned left = (ground.columns - water.columns) / 2; // first ground column under the water map
    const unsigned bottom = (ground.rows - water.rows) / 2;
    const unsigned margin = 2; // dry samples between the flooded ground and the sheet's edge
    for (unsigned r = 0; r < ground.rows; ++r)
        for (unsigned c = 0; c < ground.columns; ++c) {
            const float h = ground.heights[r * ground.columns + c];
            const bool inside = c >= left && c < left + water.columns && r >= bottom && r < bottom + water.rows;
            const bool deepInside = c >= left + margin && c + margin < left + water.columns && r >= bottom + margin &&
                                    r + margin < bottom + water.rows;
            const bool onEdge = inside && (c == left || c + 1 == left + water.columns || r == bottom ||
                                           r + 1 == bottom + water.rows);
            if (h <= level) {
                ASSERT_TRUE(deepInside) << "flooded ground at column " << c << ", row " << r
                                        << " is not well inside the water map";
            }
            if (onEdge) {
                ASSERT_GT(h, level) << "the water's edge at column " << c << ", row " << r << " is not under a bank";
            }
        }
}

TEST_F(Battlefield, HasReliefAwayFromTheTanks)
{
    const float meadow = ground.heightAt(-6.0f, 0.0f);
    const float highest = *std::max_element(ground.heights.begin(), ground.heights.end());
    EXPECT_GT(highest - meadow, 0.3f);
}
