// The committed height maps make a playable battlefield: the tanks start dry on
// level ground, and straight ahead of each lies water deep enough to drown in.
#include "support/TestPaths.h"

#include "game/HeightField.h"
#include "gfx/Bitmap.h"
#include "gfx/HeightGrid.h"
#include "gfx/MeshArrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float Spacing = 0.1f;        // the game's grid spacing for both maps
constexpr float DrowningDepth = 0.2f;  // tank origin this far under the surface
constexpr float ReachAhead = 3.0f;     // deep water within this drive
constexpr float LevelRadius = 1.0f;    // room to drive and turn at the start
constexpr float OneStep = 1.0f / 255;  // one grey level

HeightField loadField(const char* name)
{
    Bitmap bitmap;
    readBitmap(sourceDir() + "/texture/" + name, bitmap);
    HeightField field;
    MeshArrays unused;
    generateHeightGrid(bitmap.width, bitmap.height, bitmap.bitsPerPixel, bitmap.pixels, Spacing, field.heights,
                       unused);
    field.columns = static_cast<unsigned>(bitmap.width);
    field.rows = static_cast<unsigned>(bitmap.height);
    field.scale = Spacing;
    return field;
}

struct Start {
    float x;       // world position on the x axis
    float forward; // direction the tank faces along x
};

const Start Starts[] = {{-3.0f, 1.0f}, {3.0f, -1.0f}};

class Battlefield : public testing::Test {
protected:
    HeightField ground = loadField("heightmap.bmp");
    HeightField water = loadField("watermap.bmp");
};

} // namespace

TEST_F(Battlefield, GridLiesInsideTheFieldAndMapsAgree)
{
    EXPECT_LE(ground.columns, 200u);
    EXPECT_LE(ground.rows, 200u);
    EXPECT_LE(ground.columns * Spacing / 2, 10.0f);
    EXPECT_LE(ground.rows * Spacing / 2, 10.0f);
    EXPECT_EQ(water.columns, ground.columns);
    EXPECT_EQ(water.rows, ground.rows);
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
        EXPECT_GT(h, water.heightAt(s.x, 0.0f)) << "start " << s.x << " is under water";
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
            if (water.heightAt(x, 0.0f) - ground.heightAt(x, 0.0f) >= DrowningDepth)
                firstDeep = d;
        }
        EXPECT_GE(firstDeep, 0.0f) << "no deep water within " << ReachAhead << " of start " << s.x;
    }
}

TEST_F(Battlefield, DeepWaterSpansAGoodStretchBetweenTheTanks)
{
    float deepStretch = 0.0f;
    for (float x = Starts[0].x; x <= Starts[1].x; x += 0.05f)
        if (water.heightAt(x, 0.0f) - ground.heightAt(x, 0.0f) >= DrowningDepth)
            deepStretch += 0.05f;
    EXPECT_GE(deepStretch, 1.0f) << "the deep water between the tanks is only a puddle";
}

TEST_F(Battlefield, TheLakeIsTheOnlyWaterOnTheField)
{
    // Everywhere further than 3 units from the lake's middle the ground is dry.
    for (unsigned r = 0; r < ground.rows; ++r)
        for (unsigned c = 0; c < ground.columns; ++c) {
            const float x = (float(c) - ground.columns / 2.0f) * Spacing;
            const float y = (float(r) - ground.rows / 2.0f) * Spacing;
            if (std::abs(x) > 2.0f || std::abs(y) > 4.0f) {
                ASSERT_GT(ground.heights[r * ground.columns + c], water.heights[r * water.columns + c])
                    << "flooded at (" << x << ", " << y << ")";
            }
        }
}

TEST_F(Battlefield, HasReliefAwayFromTheTanks)
{
    const float meadow = ground.heightAt(-6.0f, 0.0f);
    const float highest = *std::max_element(ground.heights.begin(), ground.heights.end());
    EXPECT_GT(highest - meadow, 0.3f);
}
