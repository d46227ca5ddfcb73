// Each player's last shot as the trail keeps it, from the match's events and
// the flying shell, without a GL context.
#include "fx/ShotTrail.h"

#include "game/HeightField.h"
#include "support/MatchEvents.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float Nan = std::numeric_limits<float>::quiet_NaN();

// Frames of one shot by `tank`: the launch at `from`, the shell flying in a
// straight line in `steps` equal frames, the strike at `to`.
void shoot(ShotTrail& trail, unsigned tank, const glm::vec3& from, const glm::vec3& to, int steps)
{
    trail.follow({matchEvent(MatchEvent::Kind::Launch, tank, from)}, &from);
    for (int k = 1; k < steps; ++k) {
        const glm::vec3 at = from + (to - from) * (float(k) / float(steps));
        trail.follow({}, &at);
    }
    trail.follow({matchEvent(MatchEvent::Kind::Strike, tank, to)}, nullptr);
}

TEST(ShotTrail, KeepsEachPlayersLastShotUntilThatPlayerFiresAgain)
{
    ShotTrail trail(2, nullptr, nullptr);
    const glm::vec3 a(-3.0f, 0.0f, 1.0f);
    const glm::vec3 b(2.0f, 0.5f, 0.2f);
    shoot(trail, 0, a, b, 100);
    ASSERT_FALSE(trail.path(0).dots.empty());
    EXPECT_EQ(trail.path(0).dots.front(), a);
    EXPECT_EQ(trail.path(0).dots.back(), b);
    EXPECT_TRUE(trail.path(0).struck);
    EXPECT_EQ(trail.path(0).strike, b);
    EXPECT_TRUE(trail.path(1).dots.empty());
    EXPECT_FALSE(trail.path(1).struck);

    // The other player's shot leaves the first one's path as it was.
    const std::vector<glm::vec3> first = trail.path(0).dots;
    shoot(trail, 1, b, a, 50);
    EXPECT_EQ(trail.path(0).dots, first);
    EXPECT_TRUE(trail.path(0).struck);
    EXPECT_EQ(trail.path(1).dots.front(), b);
    EXPECT_EQ(trail.path(1).strike, a);

    // Quiet frames change nothing.
    trail.follow({}, nullptr);
    EXPECT_EQ(trail.path(0).dots, first);

    // Firing again replaces the player's path from the launch on: the old
    // dots and the ring are gone while the new shell flies.
    const glm::vec3 c(0.0f, -1.0f, 1.5f);
    trail.follow({matchEvent(MatchEvent::Kind::Launch, 0, c)}, &c);
    EXPECT_EQ(trail.path(0).dots, std::vector<glm::vec3>{c});
    EXPECT_FALSE(trail.path(0).struck);
    EXPECT_TRUE(trail.path(1).struck) << "the other player's shot stays";
}

TEST(ShotTrail, PutsItsDotsEvenlyAtAnyFrameRate)
{
    // A shell crossing 3 units along x in frames of different lengths: the
    // dots stand DotSpacing apart from the launch on, then the strike.
    for (const int steps : {300, 12, 5, 1}) {
        SCOPED_TRACE(testing::Message() << steps << " frames");
        ShotTrail trail(1, nullptr, nullptr);
        const glm::vec3 from(0.0f, 0.0f, 1.0f);
        const glm::vec3 to(3.0f, 0.0f, 1.0f);
        shoot(trail, 0, from, to, steps);
        const std::vector<glm::vec3>& dots = trail.path(0).dots;
        // The last position the shell was seen at in flight.
        const float lastSeen = 3.0f * float(steps - 1) / float(steps);
        const std::size_t between = std::size_t(std::floor(lastSeen / ShotTrail::DotSpacing + 1e-4f));
        ASSERT_EQ(dots.size(), 1 + between + 1);
        for (std::size_t k = 0; k + 1 < dots.size(); ++k) {
            EXPECT_NEAR(dots[k].x, float(k) * ShotTrail::DotSpacing, 1e-4f) << k;
            EXPECT_EQ(dots[k].y, 0.0f);
            EXPECT_NEAR(dots[k].z, 1.0f, 1e-6f);
        }
        EXPECT_EQ(dots.back(), to);
    }
}

TEST(ShotTrail, ALongFlightStaysWithinThePoolAndCoversTheWholePath)
{
    ShotTrail trail(1, nullptr, nullptr);
    const glm::vec3 from(0.0f, 0.0f, 0.0f);
    const glm::vec3 to(0.0f, 200.0f, 0.0f);
    const int steps = 20000; // 0.01 per frame
    trail.follow({matchEvent(MatchEvent::Kind::Launch, 0, from)}, &from);
    for (int k = 1; k < steps; ++k) {
        const glm::vec3 at = from + (to - from) * (float(k) / float(steps));
        trail.follow({}, &at);
        ASSERT_LE(trail.path(0).dots.size(), std::size_t(ShotTrail::MaxDots)) << "frame " << k;
    }
    trail.follow({matchEvent(MatchEvent::Kind::Strike, 0, to)}, nullptr);

    const ShotTrail::Path& path = trail.path(0);
    EXPECT_LE(path.dots.size(), std::size_t(ShotTrail::MaxDots));
    EXPECT_GE(path.dots.size(), std::size_t(ShotTrail::MaxDots / 2));
    EXPECT_EQ(path.dots.front(), from);
    EXPECT_EQ(path.dots.back(), to);
    // 200 units in at most 256 dots: the first spacing fills the pool after
    // 64 units, twice it after 128, four times it holds the rest.
    EXPECT_FLOAT_EQ(path.spacing, ShotTrail::DotSpacing * 4.0f);
    float widest = 0.0f;
    for (std::size_t k = 1; k < path.dots.size(); ++k) {
        EXPECT_GT(path.dots[k].y, path.dots[k - 1].y) << "in flight order";
        widest = std::max(widest, path.dots[k].y - path.dots[k - 1].y);
    }
    EXPECT_LT(widest, path.spacing + 1e-3f) << "no stretch of the path is left without dots";
}

TEST(ShotTrail, LeavesOutWhatIsNotFiniteAndTanksItDoesNotKnow)
{
    struct Case {
        const char* what;
        std::vector<std::vector<MatchEvent>> frames; // events per frame; the shell flies at (1, 1, 1) meanwhile
        std::size_t dots;
        bool struck;
    };
    const glm::vec3 nowhere(Nan, 0.0f, 0.0f);
    const glm::vec3 launch(0.0f, 0.0f, 1.0f);
    const Case cases[] = {
        // The launch, and 5 dots on the 1.41 units to the shell.
        {"a strike where the shell lost its way: the path stays, without a ring",
         {{matchEvent(MatchEvent::Kind::Launch, 0, launch)}, {}, {matchEvent(MatchEvent::Kind::Strike, 0, nowhere)}}, 6, false},
        {"a launch from nowhere: the flight still draws",
         {{matchEvent(MatchEvent::Kind::Launch, 0, nowhere)}, {}, {matchEvent(MatchEvent::Kind::Strike, 0, launch)}}, 2, true},
        {"a third tank's shot", {{matchEvent(MatchEvent::Kind::Launch, 2, launch)}, {}}, 0, false},
        {"a shell in flight that no launch announced", {{}, {}}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShotTrail trail(2, nullptr, nullptr);
        const glm::vec3 shell(1.0f, 1.0f, 1.0f);
        for (const auto& events : c.frames)
            trail.follow(events, &shell);
        EXPECT_EQ(trail.path(0).dots.size(), c.dots);
        EXPECT_EQ(trail.path(0).struck, c.struck);
        EXPECT_TRUE(trail.path(1).dots.empty());
        for (const glm::vec3& dot : trail.path(0).dots)
            EXPECT_TRUE(std::isfinite(dot.x) && std::isfinite(dot.y) && std::isfinite(dot.z));
    }

    // After a strike the shell's later positions belong to no path.
    ShotTrail trail(1, nullptr, nullptr);
    shoot(trail, 0, launch, glm::vec3(1.0f, 0.0f, 1.0f), 10);
    const std::size_t dots = trail.path(0).dots.size();
    const glm::vec3 elsewhere(5.0f, 5.0f, 5.0f);
    trail.follow({}, &elsewhere);
    EXPECT_EQ(trail.path(0).dots.size(), dots);
}

TEST(ShotTrail, DrawsThePathsFaintAndARingAroundEachStrike)
{
    ShotTrail trail(2, nullptr, nullptr);
    const glm::vec3 strike0(2.0f, 0.0f, 0.3f);
    const glm::vec3 strike1(-2.0f, 1.0f, 0.1f);
    shoot(trail, 0, glm::vec3(-3.0f, 0.0f, 1.0f), strike0, 60);
    shoot(trail, 1, glm::vec3(3.0f, 0.0f, 1.0f), strike1, 60);
    const std::size_t pathDots = trail.path(0).dots.size() + trail.path(1).dots.size();
    ASSERT_EQ(trail.dotCount(), pathDots + 2 * ShotTrail::RingDots);

    const std::vector<float>& v = trail.vertices();
    const auto position = [&](std::size_t k) { return glm::vec3(v[7 * k], v[7 * k + 1], v[7 * k + 2]); };
    const auto color = [&](std::size_t k) { return glm::vec3(v[7 * k + 3], v[7 * k + 4], v[7 * k + 5]); };
    const auto alpha = [&](std::size_t k) { return v[7 * k + 6]; };

    // The paths first, as kept, each player in a colour of its own.
    EXPECT_EQ(position(0), trail.path(0).dots.front());
    const std::size_t secondPath = trail.path(0).dots.size();
    EXPECT_EQ(position(secondPath), trail.path(1).dots.front());
    EXPECT_NE(color(0), color(secondPath));
    EXPECT_EQ(color(0), color(secondPath - 1));

    // Then the rings: around the strike, on its level plus the lift, in the
    // player's colour and stronger than the path.
    for (unsigned ring = 0; ring < 2; ++ring) {
        const glm::vec3 centre = ring == 0 ? strike0 : strike1;
        const std::size_t first = pathDots + ring * ShotTrail::RingDots;
        glm::vec3 sum(0.0f);
        for (std::size_t k = first; k < first + ShotTrail::RingDots; ++k) {
            const glm::vec3 p = position(k);
            sum += p;
            EXPECT_NEAR(glm::length(glm::vec2(p - centre)), ShotTrail::RingRadius, 1e-5f);
            EXPECT_NEAR(p.z, centre.z + ShotTrail::RingLift, 1e-6f);
            EXPECT_EQ(color(k), color(ring == 0 ? 0 : secondPath));
            EXPECT_GT(alpha(k), alpha(0));
        }
        const glm::vec3 middle = sum / float(ShotTrail::RingDots);
        EXPECT_NEAR(middle.x, centre.x, 1e-5f);
        EXPECT_NEAR(middle.y, centre.y, 1e-5f);
    }
    EXPECT_GT(alpha(0), 0.0f);
    EXPECT_LT(alpha(0), 0.7f) << "the path is faint";
}

TEST(ShotTrail, LaysTheRingOnTheGroundOrTheWaterBeneathIt)
{
    // Level ground at 0.5 and water at 0.3 over x and y from -10 to 6 (off
    // both grids beyond); a lake at 0.8 over the same place for one case.
    const HeightField ground = HeightField::level(0.5f, 4.0f);
    const HeightField lowWater = HeightField::level(0.3f, 4.0f);
    const HeightField highWater = HeightField::level(0.8f, 4.0f);
    struct Case {
        const char* what;
        const HeightField* ground;
        const HeightField* water;
        glm::vec3 strike;
        float ringHeight; // before the lift
    };
    const Case cases[] = {
        {"struck into the ground", &ground, &lowWater, {1.0f, 1.0f, 0.42f}, 0.5f},
        {"struck into the lake bed", &ground, &highWater, {1.0f, 1.0f, 0.42f}, 0.8f},
        {"no water known", &ground, nullptr, {1.0f, 1.0f, 0.42f}, 0.5f},
        {"off both grids", &ground, &lowWater, {30.0f, 0.0f, -2.0f}, -2.0f},
        {"no surfaces known", nullptr, nullptr, {1.0f, 1.0f, 0.42f}, 0.42f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShotTrail trail(1, nullptr, nullptr, c.ground, c.water);
        const glm::vec3 launch(0.0f, 0.0f, 2.0f);
        trail.follow({matchEvent(MatchEvent::Kind::Launch, 0, launch)}, &launch);
        trail.follow({matchEvent(MatchEvent::Kind::Strike, 0, c.strike)}, nullptr);
        const std::vector<glm::vec3>& ring = trail.path(0).ring;
        ASSERT_EQ(ring.size(), std::size_t(ShotTrail::RingDots));
        for (const glm::vec3& dot : ring) {
            EXPECT_NEAR(dot.z, c.ringHeight + ShotTrail::RingLift, 1e-5f);
            EXPECT_NEAR(glm::length(glm::vec2(dot - c.strike)), ShotTrail::RingRadius, 1e-5f);
        }
    }

    // A ring across the ground's edge: the dots over it lie on it, the
    // others at the strike's height; the ground's own answer at each dot
    // says which (the dots right above the edge may go either way).
    ShotTrail trail(1, nullptr, nullptr, &ground, nullptr);
    const glm::vec3 edge(6.0f, 0.0f, 0.1f);
    trail.follow({matchEvent(MatchEvent::Kind::Launch, 0, edge)}, &edge);
    trail.follow({matchEvent(MatchEvent::Kind::Strike, 0, edge)}, nullptr);
    int over = 0;
    int beyond = 0;
    for (const glm::vec3& dot : trail.path(0).ring) {
        const float height = ground.heightAt(dot.x, dot.y);
        const bool onGround = std::isfinite(height);
        ++(onGround ? over : beyond);
        EXPECT_NEAR(dot.z, (onGround ? 0.5f : edge.z) + ShotTrail::RingLift, 1e-5f) << "at x " << dot.x;
    }
    EXPECT_GE(over, int(ShotTrail::RingDots) / 3) << "about half the ring lies over the ground";
    EXPECT_GE(beyond, int(ShotTrail::RingDots) / 3) << "about half the ring lies beyond it";
}

} // namespace
