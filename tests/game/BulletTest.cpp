#include "game/Bullet.h"

#include "scene/Units.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The target curve written out on its own: 0.6 and 9.81 are the game's
// single-precision constants.
double expectedCurve(double startZ, double power, double d)
{
    const double angle = double(0.6f);
    const double g = double(9.81f);
    const double vc = power * 10.0 * std::cos(angle);
    return startZ + std::tan(angle) * d - g * d * d / (2.0 * vc * vc);
}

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

} // namespace

TEST(Bullet, StartsAtTheMuzzleAtOneTenthSize)
{
    const glm::mat4 m = muzzle({1.0f, 2.0f, 3.0f}, 30.0f, 15.0f);
    Bullet shell(m, nullptr, nullptr, nullptr);
    EXPECT_EQ(shell.start, m[3]);
    EXPECT_EQ(shell.position(), m[3]);
    EXPECT_NEAR(glm::length(glm::vec3(shell.model[0])), 0.1f, 1e-6);
    EXPECT_NEAR(glm::length(glm::vec3(shell.model[2])), 0.1f, 1e-6);
    EXPECT_EQ(shell.colorMode, 1);
    EXPECT_FALSE(shell.launched);
    EXPECT_EQ(shell.power, 0.0);
    EXPECT_FALSE(shell.grounded());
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
        shell.power = 1.0;
        shell.update(Dt);
        const glm::vec3 moved = glm::vec3(shell.position() - shell.start);
        const glm::vec3 expected = float(Dt) * barrelOf(m);
        EXPECT_NEAR(moved.x, expected.x, 1e-6);
        EXPECT_NEAR(moved.y, expected.y, 1e-6);
        EXPECT_NEAR(moved.z, expected.z, 1e-6);
        if (row.elevation == 0.0f) {
            EXPECT_EQ(shell.position().z, shell.start.z) << "no height correction at d = 0";
        }
    }
}

TEST(Bullet, EqualStepsAdvanceEquallyAndCorrectATenthOfTheError)
{
    constexpr double Dt = 0.1;
    const glm::mat4 m = muzzle({0.0f, 0.0f, 1.0f}, 0.0f, 0.0f);
    const glm::vec3 barrel = barrelOf(m);
    const glm::vec3 up = upOf(m);
    Bullet shell(m, nullptr, nullptr, nullptr);
    shell.launched = true;
    shell.power = 0.8;

    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        const glm::vec3 from = glm::vec3(shell.position());
        const double d = glm::length(glm::vec2(from) - glm::vec2(shell.start));
        const double error = expectedCurve(shell.start.z, shell.power, d) - from.z;
        shell.update(Dt);
        const glm::vec3 step = glm::vec3(shell.position()) - from;
        EXPECT_NEAR(glm::dot(step, barrel), Dt, 1e-6);
        EXPECT_NEAR(glm::dot(step, up), 0.1 * error, 1e-6);
        if (frame > 0) {
            EXPECT_GT(std::abs(error), 1e-3); // a real error was corrected
        }
    }
}

TEST(Bullet, TargetCurvePeaksNearFourPointSevenFiveForPowerOne)
{
    Bullet shell(muzzle({0.0f, 0.0f, 0.7f}, 0.0f, 0.0f), nullptr, nullptr, nullptr);
    shell.power = 1.0;
    double peakD = 0.0;
    double peak = -1e9;
    double landing = 0.0;
    for (int i = 1; i <= 1200; ++i) {
        const float d = float(i) * 0.01f;
        const double z = shell.curveHeight(d);
        EXPECT_NEAR(z, expectedCurve(shell.start.z, 1.0, d), 1e-9);
        if (z > peak) {
            peak = z;
            peakD = d;
        }
        if (landing == 0.0 && d > 1.0f && z < shell.start.z)
            landing = d;
    }
    EXPECT_NEAR(peakD, 4.75, 0.05);
    EXPECT_NEAR(peak - shell.start.z, 1.62, 0.01);
    EXPECT_NEAR(landing, 9.5, 0.05);
}

TEST(Bullet, FlyingShellTrailsBelowTheRisingCurve)
{
    Bullet shell(muzzle({0.0f, 0.0f, 0.7f}, 0.0f, 0.0f), nullptr, nullptr, nullptr);
    shell.launched = true;
    shell.power = 1.0;
    float d = 0.0f;
    while (d < 2.0f) {
        shell.update(1.0 / 60.0);
        d = glm::length(glm::vec2(shell.position()) - glm::vec2(shell.start));
    }
    const float z = shell.position().z;
    EXPECT_GT(z, shell.start.z);
    EXPECT_LT(z, shell.curveHeight(d));
}

TEST(Bullet, ShellWithoutPowerIsGroundedAndKeepsAFiniteMatrix)
{
    struct Row {
        const char* name;
        double power;
        bool grounded;
    };
    const Row rows[] = {{"no power", 0.0, true},
                        {"vanishing power: the curve overflows", 1e-30, true},
                        {"ordinary power", 0.5, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bullet shell(muzzle({0.0f, 0.0f, 0.5f}, 0.0f, 10.0f), nullptr, nullptr, nullptr);
        shell.power = row.power;
        EXPECT_FALSE(shell.grounded()) << "not before launch";
        shell.launched = true;
        for (int i = 0; i < 20; ++i)
            shell.update(0.02);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                ASSERT_TRUE(std::isfinite(shell.model[c][r]));
        EXPECT_EQ(shell.grounded(), row.grounded);
        if (row.power == 0.0) {
            EXPECT_EQ(shell.position(), shell.start) << "stays where it stands";
        }
    }
}
