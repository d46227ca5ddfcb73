// A whole match played through the keyboard alone, at a fixed frame step, on
// a synthetic map: flat dry ground at 0.5 crossed by a river (ground 0.2
// under water at 0.4) between x = -1.5 and -0.5. The first tank starts at
// (-3, 0) facing +x, the second at (3, 0) facing -x.
#include "support/GameWorld.h"

#include "app/MatchResult.h"
#include "game/Bullet.h"
#include "scene/Keys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr unsigned Columns = 100; // x from -5 to 4.9
constexpr unsigned Rows = 60;     // y from -3 to 2.9
constexpr unsigned RiverFirstColumn = 35;
constexpr unsigned RiverLastColumn = 45;
constexpr float DryHeight = 0.5f;
constexpr float RiverBedHeight = 0.2f;
constexpr float WaterHeight = 0.4f;
constexpr double Dt = 0.02;   // 50 frames per second
constexpr int Second = 50;    // frames
constexpr int ChargeFrames = 24; // 0.48 s of charge: lands next to the second tank

void riverMap(GameWorld& w)
{
    w.setGround(makeTerrain(&w.scene, Columns, Rows, [](unsigned c, unsigned) {
        return (c >= RiverFirstColumn && c <= RiverLastColumn) ? RiverBedHeight : DryHeight;
    }));
    w.setWater(makeFlatTerrain(&w.scene, Columns, Rows, WaterHeight));
}

} // namespace

TEST(Playthrough, ScriptedMatchFromFirstTurnToWinner)
{
    GameWorld w;
    riverMap(w);
    auto& first = *w.addTank({-3.0f, 0.0f, w.ground->heightAt(-3.0f, 0.0f)}, 180.0f);
    auto& second = *w.addTank({3.0f, 0.0f, w.ground->heightAt(3.0f, 0.0f)});
    w.startMatch();
    const unsigned sceneSize = w.scene.objectCount();

    // Turn 1, first tank: drive a second towards the enemy, wiggle the hull
    // and the turret back to where they were, raise the gun.
    w.frames(Second, Dt, {GLFW_KEY_W});
    EXPECT_NEAR(first.origin().x, -2.0f, 1e-3);
    EXPECT_FLOAT_EQ(first.origin().z, DryHeight);
    w.frames(Second / 5, Dt, {GLFW_KEY_A});
    w.frames(Second / 5, Dt, {GLFW_KEY_D});
    EXPECT_NEAR(std::abs(worldYawDegrees(first.model)), 180.0, 1e-3);
    w.frames(Second / 5, Dt, {GLFW_KEY_J});
    w.frames(Second / 5, Dt, {GLFW_KEY_L});
    w.frames(Second / 5, Dt, {GLFW_KEY_I});
    EXPECT_TRUE(first.active);
    EXPECT_FALSE(second.active);
    EXPECT_EQ(w.match->current, 0u);

    // The charged shot: press, hold, release.
    w.frames(1 + ChargeFrames, Dt, {GLFW_KEY_SPACE});
    ASSERT_NE(w.match->shell, nullptr);
    EXPECT_FALSE(first.active) << "a tank that fires stops driving";
    EXPECT_NEAR(w.match->shell->flight.power, ChargeFrames * Dt, 1e-9);
    const float startZ = w.match->shell->flight.start.z;
    float apex = startZ;
    int flight = 0;
    do {
        w.frames(1, Dt);
        ++flight;
        if (w.match->shell) {
            EXPECT_EQ(w.scene.objectCount(), sceneSize + 1) << "the shell flies in the scene";
            apex = std::max(apex, w.match->shell->position().z);
        }
    } while (w.match->shell && flight < 30 * Second);
    ASSERT_EQ(w.match->shell, nullptr) << "the shell struck";
    EXPECT_EQ(w.scene.objectCount(), sceneSize);
    EXPECT_GT(flight, 2 * Second) << "it really flew";
    EXPECT_GT(apex, startZ + 0.3f);
    const glm::vec3 blast = w.lastShellPosition;
    EXPECT_LT(glm::length(blast - second.origin()), 0.5f) << "near the second tank";
    EXPECT_LT(second.health, 0.5);
    EXPECT_GT(second.health, 0.0);
    EXPECT_DOUBLE_EQ(first.health, 1.0);

    // The frame after the strike the turn passes.
    w.frames(1, Dt);
    EXPECT_EQ(w.match->current, 1u);
    EXPECT_TRUE(second.active);

    // Turn 2, second tank: Enter counts only after the first second.
    w.frames(Second * 9 / 10, Dt, {GLFW_KEY_ENTER});
    EXPECT_EQ(w.match->current, 1u);
    w.frames(Second / 5, Dt, {GLFW_KEY_ENTER});
    EXPECT_EQ(w.match->current, 0u);
    EXPECT_TRUE(first.active);
    EXPECT_FALSE(second.active);

    // Turn 3, first tank: drives into the river and drowns there.
    w.frames(Second, Dt, {GLFW_KEY_W});
    EXPECT_NEAR(first.origin().x, -1.0f, 1e-3);
    EXPECT_FLOAT_EQ(first.origin().z, RiverBedHeight);
    EXPECT_GT(first.health, 0.0);
    EXPECT_LT(first.health, 1.0);
    int waited = 0;
    while (!w.match->gameOver && waited < 5 * Second) {
        w.frames(1, Dt);
        ++waited;
    }
    ASSERT_TRUE(w.match->gameOver);
    EXPECT_LT(waited, 2 * Second);
    EXPECT_LE(first.health, 0.0);
    EXPECT_GT(second.health, 0.0);
    EXPECT_EQ(w.match->current, 1u);
    EXPECT_EQ(matchResultLine(*w.match), "Winner is: 2") << "the line the program prints";
    EXPECT_EQ(w.turnChanges.size(), 3u);
}
