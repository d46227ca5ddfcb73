// A fired shell: where it starts, how one step moves it, the curve it
// follows, and shells that cannot fly.
#include "game/Bullet.h"

#include "scene/Units.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A muzzle at `at`, its barrel (local -x) turned by yaw about world z and
// raised by `elevation` degrees, local +y its up direction (world z when level).
glm::mat4 muzzle(const glm::vec3& at, float yawDegrees, float elevationDegrees)
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, 90.0f * DegreesToRadians, glm::vec3(1, 0, 0));
    m = glm::rotate(m, yawDegrees * DegreesToRadians, glm::vec3(0, 1, 0));
    m = glm::rotate(m, -elevationDegrees * DegreesToRadians, glm::vec3(0, 0, 1));
    return m;
}

glm::vec3 barrelOf(const glm::mat4& m) { return glm::normalize(-glm::vec3(m[0])); }
glm::vec3 upOf(const glm::mat4& m) { return glm::normalize(glm::vec3(m[1])); }

float horizontalDistance(const glm::vec4& a, const glm::vec4& b) { return glm::length(glm::vec2(a) - glm::vec2(b)); }

} // namespace

TEST(Bullet, StartsAtTheMuzzleAtOneTenthSize)
{
    const glm::mat4 m = muzzle({1.0f, 2.0f, 3.0f}, 30.0f, 15.0f);
    Bullet shell(m, nullptr, nullptr, nullptr);
    EXPECT_EQ(shell.flight.start, m[3]);
    EXPECT_EQ(shell.position(), m[3]);
    EXPECT_EQ(shell.model, shell.flight.model) << "drawn where it flies";
    EXPECT_NEAR(glm::length(glm::vec3(shell.model[0])), 0.1f, 1e-6);
    EXPECT_NEAR(glm::length(glm::vec3(shell.model[2])), 0.1f, 1e-6);
    EXPECT_EQ(barrelOf(shell.model), barrelOf(m)) << "oriented like the muzzle";
    EXPECT_EQ(shell.colorMode, 1);
    EXPECT_FALSE(shell.launched);
    EXPECT_EQ(shell.flight.power, 0.0);
    EXPECT_FALSE(shell.flight.canFly()) << "not charged yet";
}

TEST(Bullet, FirstUpdateMovesOneUnitPerSecondAlongTheBarrelOnly)
{
    struct Row {
        const char* name;
        float yaw;
        float elevation;
    };
    const Row rows[] = {{"level", 0.0f, 0.0f}, {"turned", 120.0f, 0.0f}, {"turned and raised", -40.0f, 20.0f}};
    constexpr double Dt = 0.02;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const glm::mat4 m = muzzle({0.5f, -1.0f, 0.8f}, row.yaw, row.elevation);
        Bullet shell(m, nullptr, nullptr, nullptr);
        shell.launched = true;
        shell.flight.power = 1.0;
        shell.update(Dt);
        const glm::vec3 moved = glm::vec3(shell.position() - shell.flight.start);
        const glm::vec3 expected = float(Dt) * barrelOf(m);
        EXPECT_NEAR(moved.x, expected.x, 1e-6);
        EXPECT_NEAR(moved.y, expected.y, 1e-6);
        EXPECT_NEAR(moved.z, expected.z, 1e-6);
        if (row.elevation == 0.0f) {
            EXPECT_EQ(shell.position().z, shell.flight.start.z) << "no height error at d = 0";
        }
    }
}

// One step of dt moves the shell along the barrel's up direction by the share
// of its height error that n frames of 1/60 s would correct, a tenth each:
// 1 - 0.9^n with n = 60 dt.
TEST(Bullet, HeightCorrectionCompoundsLikeSixtyHertzFrames)
{
    const glm::mat4 m = muzzle({0.0f, 0.0f, 1.0f}, 0.0f, 0.0f);
    const glm::vec3 barrel = barrelOf(m);
    const glm::vec3 up = upOf(m);
    ShellFlight flying(m);
    flying.power = 0.8;
    for (int frame = 0; frame < 40; ++frame)
        flying.advance(1.0 / 60.0); // well into the flight: a real height error
    const glm::vec3 from(flying.position());
    const double error = flying.curveHeight(horizontalDistance(flying.position(), flying.start)) - from.z;
    ASSERT_GT(std::abs(error), 1e-2);

    struct Row {
        double frames; // dt in frames of 1/60 s
        double share;  // of the height error corrected in the step
    };
    const Row rows[] = {{1.0, 0.1}, {2.0, 0.19}, {3.0, 0.271}, {0.5, 0.05131670}, {0.0, 0.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.frames << " frames");
        const double dt = row.frames / 60.0;
        ShellFlight flight = flying;
        flight.advance(dt);
        const glm::vec3 step = glm::vec3(flight.position()) - from;
        EXPECT_NEAR(glm::dot(step, barrel), dt, 1e-6) << "1 unit per second along the barrel";
        EXPECT_NEAR(glm::dot(step, up), row.share * error, 2e-6);
    }
}

// Frames of any length: the shell keeps to the barrel's vertical plane, has
// gone one unit per second along the barrel, has risen towards its curve (at
// 12 degrees the barrel points below the curve's 0.6 radians), and is drawn
// where it flies.
TEST(Bullet, UpdatesFlyItAlongTheBarrelTowardsItsCurve)
{
    const glm::mat4 m = muzzle({-1.0f, 0.5f, 0.7f}, 65.0f, 12.0f);
    Bullet shell(m, nullptr, nullptr, nullptr);
    shell.launched = true;
    shell.flight.power = 0.6;
    double flown = 0.0;
    for (const double dt : {0.016, 0.05, 0.004, 0.1, 0.033}) {
        shell.update(dt);
        flown += dt;
        EXPECT_EQ(shell.model, shell.flight.model) << "drawn where it flies";
    }
    const glm::vec3 moved = glm::vec3(shell.position() - shell.flight.start);
    const glm::vec3 side = glm::normalize(glm::vec3(m[2]));
    EXPECT_NEAR(glm::dot(moved, barrelOf(m)), flown, 1e-5);
    EXPECT_NEAR(glm::dot(moved, side), 0.0, 1e-5) << "no sideways drift";
    EXPECT_GT(glm::dot(moved, upOf(m)), 1e-3) << "risen towards the curve";
}

// The target curve is the path of a projectile launched from the muzzle at
// 10 x power units per second, 0.6 rad above level, under a gravity of 9.81:
// at power 1 it rises 1.625 (v^2 sin^2 0.6 / 2g) by 4.75 and is back at its
// start height at 9.50 (v^2 sin 1.2 / g). Heights and distances grow with
// the square of the power.
TEST(Bullet, TargetCurveIsTheProjectilePathOfItsPower)
{
    for (const double power : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "power " << power);
        const double scale = power * power;
        ShellFlight flight(muzzle({0.0f, 0.0f, 0.7f}, 0.0f, 0.0f));
        flight.power = power;
        const double startZ = flight.start.z;
        EXPECT_DOUBLE_EQ(flight.curveHeight(0.0f), startZ);
        EXPECT_NEAR((flight.curveHeight(1e-3f) - startZ) / 1e-3, std::tan(0.6), 1e-3 / scale) << "launch slope";

        double peakD = 0.0;
        double peak = -1e9;
        double back = 0.0;
        const double stepD = 0.001 * scale;
        for (int i = 1; i <= 12000; ++i) {
            const float d = float(i * stepD);
            const double z = flight.curveHeight(d);
            if (z > peak) {
                peak = z;
                peakD = d;
            }
            if (back == 0.0 && z < startZ)
                back = d;
        }
        EXPECT_NEAR(peakD, 4.75 * scale, 0.01 * scale);
        EXPECT_NEAR(peak - startZ, 1.625 * scale, 0.001 * scale);
        EXPECT_NEAR(back, 9.50 * scale, 0.01 * scale);
        // A parabola: the same height at equal distances either side of the apex.
        for (const double offset : {0.5, 2.0, 4.0})
            EXPECT_NEAR(flight.curveHeight(float(peakD - offset * scale)),
                        flight.curveHeight(float(peakD + offset * scale)), 2e-3 * scale);
    }
}

TEST(Bullet, FlyingShellTrailsBelowTheRisingCurve)
{
    Bullet shell(muzzle({0.0f, 0.0f, 0.7f}, 0.0f, 0.0f), nullptr, nullptr, nullptr);
    shell.launched = true;
    shell.flight.power = 1.0;
    float d = 0.0f;
    while (d < 2.0f) {
        shell.update(1.0 / 60.0);
        d = horizontalDistance(shell.position(), shell.flight.start);
    }
    const float z = shell.position().z;
    EXPECT_GT(z, shell.flight.start.z);
    EXPECT_LT(z, shell.flight.curveHeight(d));
}

TEST(Bullet, ShellWithoutPowerCannotFlyAndKeepsAFiniteMatrix)
{
    struct Row {
        const char* name;
        double power;
        bool flies;
    };
    const Row rows[] = {{"no power", 0.0, false},
                        {"vanishing power: the curve overflows", 1e-30, false},
                        {"ordinary power", 0.5, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bullet shell(muzzle({0.0f, 0.0f, 0.5f}, 0.0f, 10.0f), nullptr, nullptr, nullptr);
        shell.flight.power = row.power;
        shell.launched = true;
        for (int i = 0; i < 20; ++i)
            shell.update(0.02);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                ASSERT_TRUE(std::isfinite(shell.model[c][r]));
        EXPECT_EQ(shell.flight.canFly(), row.flies);
        if (row.power == 0.0) {
            EXPECT_EQ(shell.position(), shell.flight.start) << "stays where it stands";
        }
    }
}
