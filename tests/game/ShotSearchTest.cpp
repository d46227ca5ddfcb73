// The search for the charge that lands a shot on a point: on level ground, on
// raised ground, behind a ridge, and however the flights are spread over calls.
#include "support/GameWorld.h"

#include "game/ShellFlight.h"
#include "game/ShotSearch.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr float Ground = 0.5f;
constexpr float Reach = 100.0f; // level ground far beyond any flight
constexpr unsigned FieldSamples = 500; // a flat terrain from -25 to 24.9 on both axes

// A tank standing at (x, y) on the ground, its gun pointing along `yawDegrees`
// (GameWorld's convention: 0 points along world -x).
struct Shooter {
    Shooter(float x, float y, float yawDegrees)
        : tank(makeTank(&scene, {x, y, Ground}, yawDegrees))
    {
    }
    Scene scene;
    std::shared_ptr<Tank> tank;
    glm::vec2 from() const { return glm::vec2(tank->origin()); }
    // A point `distance` along the gun's line.
    glm::vec2 ahead(float distance) const
    {
        const glm::vec2 barrel = -glm::vec2(glm::vec3(tank->muzzleMatrix()[0]));
        return from() + glm::normalize(barrel) * distance;
    }
};

ShotSearch searchAll(const Shooter& s, const glm::vec2& aim, const HeightField& ground, int perCall = 1000)
{
    ShotSearch search(s.tank->muzzleMatrix(), s.from(), aim);
    int calls = 0;
    while (!search.advance(perCall, ground) && ++calls < 10000) {
    }
    return search;
}

// How far past `aim` (negative: short) a shot of `power` strikes along the line from `from`.
float pastBy(const Shooter& s, const glm::vec2& aim, double power, const HeightField& ground)
{
    const ShotResult shot =
        predictShot(s.tank->muzzleMatrix(), power, ShotSearch::FlightStep, ground, ShotSearch::FlightSeconds);
    const glm::vec2 line = glm::normalize(aim - s.from());
    return glm::dot(glm::vec2(shot.point) - s.from(), line) - glm::length(aim - s.from());
}

struct LevelCase {
    float x, y, yaw, distance;
};

} // namespace

TEST(ShotSearch, LandsOnPointsOfLevelGroundAtEveryDistance)
{
    const HeightField level = HeightField::level(Ground, Reach);
    const LevelCase cases[] = {{0.0f, 0.0f, 0.0f, 2.5f},  {3.0f, 0.0f, 0.0f, 4.0f},   {-2.0f, 1.0f, 90.0f, 6.0f},
                               {1.0f, -3.0f, 200.0f, 9.0f}, {0.0f, 0.0f, -45.0f, 12.5f}, {5.0f, 5.0f, 135.0f, 17.0f}};
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << ", distance " << c.distance);
        const Shooter s(c.x, c.y, c.yaw);
        const glm::vec2 aim = s.ahead(c.distance);
        const ShotSearch search = searchAll(s, aim, level);
        ASSERT_TRUE(search.done());
        EXPECT_LT(search.miss(), 0.02f);
        EXPECT_LT(glm::length(search.landing() - aim), 0.02f);
        // The answer is a real shot: fired through the match at the search's
        // step from the same tank on the same ground, it strikes at the point.
        GameWorld w;
        w.setGround(makeFlatTerrain(&w.scene, FieldSamples, FieldSamples, Ground));
        w.setWater(makeFlatTerrain(&w.scene, FieldSamples, FieldSamples, Ground - 1.0f));
        w.addTank({c.x, c.y, Ground}, c.yaw);
        w.addTank({c.x, c.y + 1.0f, Ground});
        w.startMatch();
        ASSERT_EQ(w.tanks[0]->muzzleMatrix(), s.tank->muzzleMatrix());
        w.chargeShot(search.power(), ShotSearch::FlightStep);
        const std::optional<glm::vec3> strike = w.flyUntilStrike(ShotSearch::FlightStep);
        ASSERT_TRUE(strike.has_value());
        EXPECT_LT(glm::length(glm::vec2(*strike) - aim), 0.02f);
        EXPECT_LT(glm::length(glm::vec2(*strike) - search.landing()), 1e-4f);
        // A little less charge falls short, a little more flies past.
        EXPECT_LT(pastBy(s, aim, search.power() - 0.01, level), 0.0f);
        EXPECT_GT(pastBy(s, aim, search.power() + 0.01, level), 0.0f);
        // A table up to the point and the bisection, no more.
        EXPECT_LE(search.flights(), int(std::ceil(ShotSearch::MaxPower / ShotSearch::PowerStep)) + ShotSearch::Bisections);
    }
}

// Ground at Ground with a raised block over the columns [first, last]
// (x = (c - 100) * 0.1) that rises `height` above it.
std::shared_ptr<Terrain> blockMap(Scene& scene, unsigned first, unsigned last, float height)
{
    return makeTerrain(&scene, 200, 60, [=](unsigned c, unsigned) {
        return c >= first && c <= last ? Ground + height : Ground;
    });
}

TEST(ShotSearch, FliesOverTheGroundItIsGiven)
{
    // The target, 6 units ahead, stands on a plateau 0.6 above the shooter's
    // ground from 0.8 in front of it on: the charge that lands on level
    // ground strikes the plateau's face.
    const Shooter s(0.0f, 0.0f, 0.0f);
    const glm::vec2 aim = s.ahead(6.0f);
    ASSERT_NEAR(aim.x, -6.0f, 1e-4f);
    Scene scene;
    const auto plateau = blockMap(scene, 0, 47, 0.6f); // x up to -5.3
    const HeightField level = HeightField::level(Ground, Reach);
    const ShotSearch onLevel = searchAll(s, aim, level);
    const ShotSearch onPlateau = searchAll(s, aim, *plateau);
    EXPECT_LT(onPlateau.miss(), 0.02f);
    EXPECT_LT(pastBy(s, aim, onLevel.power(), *plateau), -0.5f);
    EXPECT_GT(onPlateau.power(), onLevel.power());
}

TEST(ShotSearch, BehindAWallItGivesTheNearestStrikeThereIs)
{
    // A wall 1.5 high from 0.4 to 0.2 in front of a point 5 units ahead:
    // every shell either strikes its face or clears it and falls behind it.
    const Shooter s(0.0f, 0.0f, 0.0f);
    const glm::vec2 aim = s.ahead(5.0f);
    Scene scene;
    const auto wall = blockMap(scene, 52, 54, 1.5f); // x from -4.8 to -4.6
    const ShotSearch search = searchAll(s, aim, *wall);
    ASSERT_TRUE(search.done());
    EXPECT_GT(search.miss(), 0.15f);
    // No charge on a fine scan does better by more than a little.
    float nearest = INFINITY;
    for (double power = 0.005; power < ShotSearch::MaxPower; power += 0.0025) {
        const ShotResult shot =
            predictShot(s.tank->muzzleMatrix(), power, ShotSearch::FlightStep, *wall, ShotSearch::FlightSeconds);
        nearest = std::min(nearest, glm::length(glm::vec2(shot.point) - aim));
    }
    EXPECT_LT(search.miss(), nearest + 0.03f);
    EXPECT_NEAR(glm::length(search.landing() - aim), search.miss(), 1e-5f);
}

TEST(ShotSearch, TheSameAnswerHoweverTheFlightsAreSpread)
{
    Scene scene;
    const auto ground = makeTerrain(&scene, 200, 60, [](unsigned c, unsigned r) {
        return Ground + 0.3f * std::sin(0.13f * float(c)) * std::cos(0.21f * float(r));
    });
    const Shooter s(2.0f, 0.5f, 10.0f);
    const glm::vec2 aim = s.ahead(7.0f);
    const ShotSearch atOnce = searchAll(s, aim, *ground, 1000);
    for (const int perCall : {0, 1, 3, 8}) {
        SCOPED_TRACE(perCall);
        ShotSearch search(s.tank->muzzleMatrix(), s.from(), aim);
        int calls = 0;
        while (!search.advance(perCall, *ground))
            ++calls;
        EXPECT_EQ(search.power(), atOnce.power());
        EXPECT_EQ(search.flights(), atOnce.flights());
        EXPECT_GE(calls + 1, atOnce.flights() / std::max(perCall, 1)) << "at most perCall flights per call";
    }
}

TEST(ShotSearch, APointBeyondEveryChargeGetsTheStrongest)
{
    const Shooter s(0.0f, 0.0f, 0.0f);
    const HeightField level = HeightField::level(Ground, Reach);
    const ShotSearch search = searchAll(s, s.ahead(60.0f), level);
    ASSERT_TRUE(search.done());
    EXPECT_NEAR(search.power(), ShotSearch::MaxPower, ShotSearch::PowerStep);
    EXPECT_GT(search.miss(), 10.0f);
}
