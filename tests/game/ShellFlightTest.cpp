// A shell's flight without GL: the strike rule, the prediction of a shot, and
// how little the landing point depends on the frame rate.
#include "support/GameWorld.h"

#include "game/Bullet.h"
#include "game/HeightField.h"
#include "game/ShellFlight.h"
#include "scene/Keys.h"
#include "scene/Units.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A muzzle at `at` turned like a tank's (local +y is world up), its barrel
// (local -x) along world -x, raised by `elevationDegrees`.
glm::mat4 muzzle(const glm::vec3& at, float elevationDegrees)
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, 90.0f * DegreesToRadians, glm::vec3(1, 0, 0));
    return glm::rotate(m, -elevationDegrees * DegreesToRadians, glm::vec3(0, 0, 1));
}

constexpr float GroundHeight = 0.1f;
const glm::vec3 MuzzlePoint(0.0f, 0.0f, 1.0f);

} // namespace

// The same shot (power and elevation) flown at any frame rate from 20 to 240
// frames per second lands within 0.15 units of where it lands at 60.
TEST(ShellFlight, LandingPointHardlyDependsOnTheFrameRate)
{
    const HeightField ground = HeightField::level(GroundHeight, 1000.0f);
    const double rates[] = {20.0, 30.0, 50.0, 75.0, 144.0, 240.0};
    const double powers[] = {0.3, 0.5, 1.0, 1.5};
    const float elevations[] = {0.0f, 12.0f, 24.0f};
    for (const double power : powers) {
        for (const float elevation : elevations) {
            const glm::mat4 m = muzzle(MuzzlePoint, elevation);
            const ShotResult reference = predictShot(m, power, 1.0 / 60.0, ground, 100.0);
            ASSERT_TRUE(reference.struck) << power << " " << elevation;
            // It really flew: about 9.5 power^2 along the barrel, and further from the raised muzzle.
            EXPECT_GT(MuzzlePoint.x - reference.point.x, 9.5f * power * power);
            for (const double rate : rates) {
                SCOPED_TRACE(testing::Message() << "power " << power << ", elevation " << elevation << ", " << rate
                                                << " frames per second");
                const ShotResult shot = predictShot(m, power, 1.0 / rate, ground, 100.0);
                ASSERT_TRUE(shot.struck);
                EXPECT_LT(glm::length(shot.point - reference.point), 0.15f);
                EXPECT_NEAR(shot.seconds, reference.seconds, 0.2);
            }
        }
    }
}

// The rule the match applies to a flying shell.
TEST(ShellFlight, StrikesBelowTheGroundOffTheGridOrWhenItCannotFly)
{
    // 20 x 20 samples at 0.1: x and y from -1 to 0.9, all at 0.5.
    HeightField ground;
    ground.columns = 20;
    ground.rows = 20;
    ground.scale = 0.1f;
    ground.heights.assign(400, 0.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        glm::vec3 at;
        double power;
        bool strikes;
    };
    const Case cases[] = {
        {"above the ground", {0.0f, 0.0f, 0.7f}, 1.0, false},
        {"at the ground", {0.0f, 0.0f, 0.5f}, 1.0, false},
        {"0.04 below", {0.0f, 0.0f, 0.46f}, 1.0, false},
        {"0.06 below", {0.0f, 0.0f, 0.44f}, 1.0, true},
        {"deep below", {0.3f, -0.2f, -3.0f}, 1.0, true},
        {"high above, off the grid", {1.5f, 0.0f, 9.0f}, 1.0, true},
        {"x is not a number", {nan, 0.0f, 0.7f}, 1.0, true},
        {"height is not a number", {0.0f, 0.0f, nan}, 1.0, true},
        {"no power: cannot fly", {0.0f, 0.0f, 0.7f}, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellFlight flight(muzzle(c.at, 0.0f));
        flight.power = c.power;
        EXPECT_EQ(shellStrikes(flight, ground), c.strikes);
    }
}

TEST(ShellFlight, PredictionStopsAtTheStrikeOrAtTheTimeLimit)
{
    const HeightField ground = HeightField::level(GroundHeight, 1000.0f);
    const glm::mat4 m = muzzle(MuzzlePoint, 10.0f);

    const ShotResult none = predictShot(m, 0.0, 1.0 / 60.0, ground, 10.0);
    EXPECT_TRUE(none.struck) << "a shell without power comes down at the muzzle";
    EXPECT_EQ(none.seconds, 0.0);
    EXPECT_EQ(none.point, MuzzlePoint);

    const ShotResult full = predictShot(m, 0.5, 1.0 / 60.0, ground, 100.0);
    ASSERT_TRUE(full.struck);
    EXPECT_LT(full.point.z, GroundHeight - 0.05f) << "more than 0.05 below the ground";
    EXPECT_GT(full.point.z, GroundHeight - 0.2f) << "but only by one step";

    // Half the flight time: still in the air, where the shell stands by then.
    const ShotResult cut = predictShot(m, 0.5, 1.0 / 60.0, ground, 0.5 * full.seconds);
    EXPECT_FALSE(cut.struck);
    EXPECT_LE(cut.seconds, 0.5 * full.seconds);
    EXPECT_GT(cut.seconds, 0.5 * full.seconds - 1.0 / 60.0);
    EXPECT_GT(cut.point.z, GroundHeight);
    EXPECT_GT(MuzzlePoint.x - cut.point.x, 0.4f * (MuzzlePoint.x - full.point.x));

    for (const double step : {0.0, -0.1, std::numeric_limits<double>::quiet_NaN()}) {
        const ShotResult nothing = predictShot(m, 0.5, step, ground, 10.0);
        EXPECT_FALSE(nothing.struck) << step;
        EXPECT_EQ(nothing.point, MuzzlePoint) << step;
    }
}

// The prediction is the game's own flight: a tank that fires through the
// match, frame by frame, strikes exactly where and when predictShot says.
TEST(ShellFlight, PredictionMatchesTheShotTheMatchFlies)
{
    struct Case {
        double dt;
        int raiseFrames; // I held before firing
        int chargeFrames;
    };
    const Case cases[] = {{1.0 / 20.0, 0, 10}, {1.0 / 60.0, 6, 30}, {1.0 / 144.0, 20, 60}, {0.033, 3, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt);
        GameWorld w;
        // 100 x 60 samples at 0.1: x from -5 to 4.9, y from -3 to 2.9.
        w.setGround(makeTerrain(&w.scene, 100, 60, [](unsigned col, unsigned) { return 0.3f + 0.004f * col; }));
        w.setWater(makeFlatTerrain(&w.scene, 100, 60, 0.0f));
        auto& tank = *w.addTank({3.0f, 0.0f, w.ground->heightAt(3.0f, 0.0f)});
        w.addTank({-4.0f, 2.0f, w.ground->heightAt(-4.0f, 2.0f)});
        w.startMatch();
        w.frames(c.raiseFrames, c.dt, {GLFW_KEY_I});
        const glm::mat4 m = tank.muzzleMatrix();
        w.frames(1 + c.chargeFrames, c.dt, {GLFW_KEY_SPACE});
        ASSERT_NE(w.match->shell, nullptr);
        const double power = w.match->shell->flight.power;
        const int launchFrame = w.frameCount + 1;
        w.frames(1, c.dt);
        while (w.strikeFrame == 0 && w.frameCount < 100000)
            w.frames(1, c.dt);
        ASSERT_NE(w.strikeFrame, 0);

        const ShotResult shot = predictShot(m, power, c.dt, *w.ground, 60.0);
        ASSERT_TRUE(shot.struck);
        EXPECT_EQ(shot.point, w.lastShellPosition);
        EXPECT_NEAR(shot.seconds / c.dt, double(w.strikeFrame - launchFrame), 1e-6);
        EXPECT_GT(shot.seconds, 0.5) << "a real flight";
    }
}
