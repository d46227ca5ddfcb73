#include "support/GameWorld.h"

#include "scene/Keys.h"
#include "scene/Units.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double Tolerance = 1e-3;

// Raise of the gun above level in degrees (the gun turns about its local z;
// raising turns it by a negative angle).
double elevationDegrees(const Gun& gun)
{
    return -std::atan2(double(gun.model[0].y), double(gun.model[0].x)) * 57.29577951308232;
}

// Turret angle about its own up axis (local y), counter-clockwise seen from above.
double turretYaw(const Turret& turret)
{
    return std::atan2(-double(turret.model[0].z), double(turret.model[0].x)) * 57.29577951308232;
}

// A ground sloping up along x and y, so that seating is not trivial.
std::shared_ptr<Terrain> slopedGround(Scene* scene)
{
    return makeTerrain(scene, 100, 60, [](unsigned c, unsigned r) { return 0.3f + 0.02f * float(c) + 0.01f * float(r); });
}

struct TankFixture {
    TankFixture()
    {
        world.setGround(slopedGround(&world.scene));
        const float x = 1.0f;
        const float y = 0.3f;
        tank = world.addTank({x, y, world.ground->heightAt(x, y)});
    }
    // The tank alone, as the scene would update it.
    void run(double seconds, double dt, const std::set<int>& keys)
    {
        world.input.keys = keys;
        const int count = int(std::lround(seconds / dt));
        for (int i = 0; i < count; ++i)
            tank->update(dt);
    }
    GameWorld world;
    std::shared_ptr<Tank> tank;
};

struct KeyCase {
    const char* name;
    bool active;
    std::set<int> keys;
    double seconds;
    double forward;      // hull travel along its starting forward direction (world -x), units
    double hullYaw;      // degrees
    double turretYaw;    // degrees, relative to the hull
    double gunElevation; // degrees above level
};

const int AllKeys[] = {GLFW_KEY_W, GLFW_KEY_S, GLFW_KEY_A, GLFW_KEY_D,
                       GLFW_KEY_J, GLFW_KEY_L, GLFW_KEY_I, GLFW_KEY_K};

const KeyCase KeyCases[] = {
    {"inactive tank ignores every key", false, std::set<int>(std::begin(AllKeys), std::end(AllKeys)), 1.0, 0, 0, 0, 0},
    {"W drives forward 2 units in 2 s", true, {GLFW_KEY_W}, 2.0, 2.0, 0, 0, 0},
    {"S drives backward", true, {GLFW_KEY_S}, 1.0, -1.0, 0, 0, 0},
    {"W wins over S", true, {GLFW_KEY_W, GLFW_KEY_S}, 1.0, 1.0, 0, 0, 0},
    {"A turns the hull +50 degrees per second", true, {GLFW_KEY_A}, 1.0, 0, 50.0, 0, 0},
    {"D turns the hull -50 degrees per second", true, {GLFW_KEY_D}, 1.0, 0, -50.0, 0, 0},
    {"A wins over D", true, {GLFW_KEY_A, GLFW_KEY_D}, 1.0, 0, 50.0, 0, 0},
    {"J turns the turret +50 degrees per second", true, {GLFW_KEY_J}, 1.0, 0, 0, 50.0, 0},
    {"L turns the turret -50 degrees per second", true, {GLFW_KEY_L}, 1.0, 0, 0, -50.0, 0},
    {"J wins over L", true, {GLFW_KEY_J, GLFW_KEY_L}, 1.0, 0, 0, 50.0, 0},
    {"I raises the gun 10 degrees in 0.2 s (two passes)", true, {GLFW_KEY_I}, 0.2, 0, 0, 0, 10.0},
    {"I wins over K", true, {GLFW_KEY_I, GLFW_KEY_K}, 0.2, 0, 0, 0, 10.0},
    {"K does not lower a level gun", true, {GLFW_KEY_K}, 0.5, 0, 0, 0, 0},
    {"driving and turning together", true, {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_J, GLFW_KEY_I}, 0.2, 0.2, 10.0, 10.0,
     10.0},
};

} // namespace

TEST(TankKeys, TableOfKeyCases)
{
    constexpr double Dt = 0.02;
    for (const KeyCase& k : KeyCases) {
        SCOPED_TRACE(k.name);
        TankFixture f;
        Tank& tank = *f.tank;
        tank.active = k.active;
        const glm::vec3 start = tank.origin();
        const glm::mat4 hullBefore = tank.model;
        const glm::mat4 turretBefore = tank.turret->model;
        const glm::mat4 gunBefore = tank.gun->model;

        f.run(k.seconds, Dt, k.keys);

        const glm::vec3 end = tank.origin();
        const double hullYaw = worldYawDegrees(tank.model);
        if (k.forward == 0.0) {
            EXPECT_NEAR(end.x, start.x, 1e-5);
            EXPECT_NEAR(end.y, start.y, 1e-5);
        } else {
            // Hull travel is horizontal (no tilt); when turning at the same
            // time the path bends, so compare path lengths.
            EXPECT_NEAR(glm::length(glm::vec2(end - start)), std::abs(k.forward), k.hullYaw == 0.0 ? Tolerance : 0.01);
            if (k.hullYaw == 0.0) {
                EXPECT_NEAR(-(end.x - start.x), k.forward, Tolerance);
            }
        }
        // Seated: the origin stays on the ground.
        EXPECT_NEAR(end.z, f.world.ground->heightAt(end.x, end.y), 1e-4);
        EXPECT_NEAR(hullYaw, k.hullYaw, Tolerance);
        EXPECT_NEAR(turretYaw(*tank.turret), k.turretYaw, Tolerance);
        EXPECT_NEAR(elevationDegrees(*tank.gun), k.gunElevation, Tolerance);
        // Turret and gun are carried by the hull: their world yaw adds up.
        EXPECT_NEAR(worldYawDegrees(tank.turret->worldMatrix()), k.hullYaw + k.turretYaw, Tolerance);
        EXPECT_NEAR(worldYawDegrees(tank.gun->worldMatrix()), k.hullYaw + k.turretYaw, Tolerance);
        if (!k.active) {
            EXPECT_EQ(tank.model, hullBefore);
            EXPECT_EQ(tank.turret->model, turretBefore);
            EXPECT_EQ(tank.gun->model, gunBefore);
        }
    }
}

TEST(TankKeys, GunStopsJustPastItsLimitsBothWays)
{
    constexpr double Dt = 0.01;
    constexpr double StepDegrees = 25.0 * Dt; // one pass
    // sin(theta) + cos(theta) = 0.5 at theta = -24.295 degrees.
    constexpr double RaiseLimit = 24.2952;
    TankFixture f;
    f.tank->active = true;

    f.run(3.0, Dt, {GLFW_KEY_I});
    const double raised = elevationDegrees(*f.tank->gun);
    EXPECT_GT(raised, RaiseLimit - 1e-3);
    EXPECT_LT(raised, RaiseLimit + StepDegrees + 1e-3);
    const glm::mat4 atTop = f.tank->gun->model;
    f.run(1.0, Dt, {GLFW_KEY_I});
    EXPECT_EQ(f.tank->gun->model, atTop) << "no further than one step past the limit";

    f.run(3.0, Dt, {GLFW_KEY_K});
    const double lowered = elevationDegrees(*f.tank->gun);
    EXPECT_LE(lowered, 1e-3);
    EXPECT_GT(lowered, -StepDegrees - 1e-3);
    const glm::mat4 atBottom = f.tank->gun->model;
    f.run(1.0, Dt, {GLFW_KEY_K});
    EXPECT_EQ(f.tank->gun->model, atBottom);
}

TEST(TankTint, FollowsHealthUnclamped)
{
    struct Row {
        double health;
        glm::vec3 tint;
    };
    const Row rows[] = {{1.0, {0.0f, 1.0f, 0.0f}}, {0.25, {0.75f, 0.25f, 0.0f}}, {-1.0, {2.0f, -1.0f, 0.0f}}};
    Scene scene;
    auto tank = makeTank(&scene, {0.0f, 0.0f, 0.0f});
    for (const Row& row : rows) {
        tank->health = row.health;
        EXPECT_EQ(tank->tint(), row.tint) << "health " << row.health;
    }
}

TEST(TankMuzzle, FollowsHullTurretAndGun)
{
    Scene scene;
    const glm::vec3 at(3.0f, -1.0f, 0.5f);
    auto tank = makeTank(&scene, at);
    const double elevation = 20.0;
    tank->turret->model = glm::rotate(glm::mat4(1.0f), 90.0f * DegreesToRadians, glm::vec3(0, 1, 0));
    tank->gun->model = glm::rotate(glm::mat4(1.0f), float(-elevation) * DegreesToRadians, glm::vec3(0, 0, 1));

    const glm::mat4 muzzle = tank->muzzleMatrix();

    // By hand: the offset (-1.7, 0.9, 0) raised by 20 degrees in the gun,
    // turned a quarter about the turret's up axis (gun towards world -y), up
    // is world z.
    const double e = elevation * 0.017453292519943295;
    const double along = -1.7 * std::cos(e) + 0.9 * std::sin(e); // gun-frame x after the raise
    const double up = 1.7 * std::sin(e) + 0.9 * std::cos(e);
    EXPECT_NEAR(muzzle[3].x, at.x, 1e-5);
    EXPECT_NEAR(muzzle[3].y, at.y + along, 1e-5);
    EXPECT_NEAR(muzzle[3].z, at.z + up, 1e-5);
    EXPECT_FLOAT_EQ(muzzle[3].w, 1.0f);
    // The barrel (local -x) points towards world -y and 20 degrees up.
    const glm::vec3 barrel = glm::normalize(-glm::vec3(muzzle[0]));
    EXPECT_NEAR(barrel.x, 0.0, 1e-5);
    EXPECT_NEAR(barrel.y, -std::cos(e), 1e-5);
    EXPECT_NEAR(barrel.z, std::sin(e), 1e-5);
    // It is the drawn gun's world matrix, moved to the muzzle.
    EXPECT_EQ(muzzle, glm::translate(tank->gun->worldMatrix(), glm::vec3(-1.7f, 0.9f, 0.0f)));
}

TEST(TankGround, DrivingPastTheEdgeDestroysTheTank)
{
    GameWorld world;
    world.setGround(makeFlatTerrain(&world.scene, 8, 8, 0.5f)); // x and y from -0.4 to 0.3
    world.setWater(makeFlatTerrain(&world.scene, 8, 8, 0.0f));
    auto driver = world.addTank({-0.35f, 0.0f, 0.5f});
    auto other = world.addTank({0.2f, 0.2f, 0.5f});
    world.startMatch();

    world.frames(1, 0.1, {GLFW_KEY_W}); // to x = -0.45, off the grid

    // Off the grid the ground is +infinity: the hull is seated there, which is
    // how the rules tell that it left the ground; its axes stay finite.
    EXPECT_EQ(driver->origin().z, std::numeric_limits<float>::infinity());
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            EXPECT_TRUE(std::isfinite(driver->model[column][row]));

    world.frames(1, 0.1);
    EXPECT_LE(driver->health, 0.0) << "destroyed";
    EXPECT_FALSE(driver->active);
    EXPECT_DOUBLE_EQ(other->health, 1.0);
    EXPECT_TRUE(world.match->gameOver);
    EXPECT_EQ(world.match->current, 1u) << "the other tank wins";
}
