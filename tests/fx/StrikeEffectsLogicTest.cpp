// The blast, the splash and the wreck smoke without GL: what one event starts,
// how long it shows and where it goes.
#include "fx/Blast.h"
#include "fx/Splash.h"
#include "fx/WreckSmoke.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double Frame = 1.0 / 30.0;

std::vector<Sprite> spritesOf(const ParticlePool& pool)
{
    std::vector<Sprite> out;
    pool.appendSprites(out);
    return out;
}

template <typename Effect> void play(Effect& effect, double seconds, double step = Frame)
{
    for (double t = 0.0; t < seconds - 1e-9; t += step)
        effect.update(step);
}

TEST(Blast, ABurstThrowsFireAndSmokeUpFromThePoint)
{
    Blast blast;
    const glm::vec3 point(1.0f, -2.0f, 0.5f);
    blast.burst(point);
    EXPECT_EQ(blast.particles().liveCount(), Blast::BurstFire + Blast::BurstSmoke);
    play(blast, 0.2);
    const std::vector<Sprite> sprites = spritesOf(blast.particles());
    ASSERT_EQ(sprites.size(), Blast::BurstFire + Blast::BurstSmoke);
    unsigned glowing = 0;
    for (const Sprite& s : sprites) {
        const glm::vec3 at(s.centreSize);
        EXPECT_GT(at.z, point.z) << "nothing goes into the ground";
        EXPECT_LT(glm::length(at - point), 1.5f) << "the burst stays near the strike";
        EXPECT_EQ(s.ring, 0.0f);
        if (s.color.r > s.color.a + 0.3f && s.color.r > s.color.b)
            ++glowing; // bright and barely covering: fire, added to what is behind it
    }
    EXPECT_GE(glowing, Blast::BurstFire / 2);
}

TEST(Blast, TheBurstIsOverWithinAFewSeconds)
{
    Blast blast;
    blast.burst(glm::vec3(0.0f));
    play(blast, 1.0);
    EXPECT_GT(blast.particles().liveCount(), 0u) << "smoke still hangs after a second";
    play(blast, 2.5);
    EXPECT_EQ(blast.particles().liveCount(), 0u);
}

TEST(Blast, TheFlashLightsOverThePointForAFractionOfASecond)
{
    Blast blast;
    EXPECT_EQ(blast.light().w, 0.0f) << "no flash before any strike";
    const glm::vec3 point(2.0f, 3.0f, 0.4f);
    blast.burst(point);
    const glm::vec4 first = blast.light();
    EXPECT_EQ(glm::vec2(first), glm::vec2(point));
    EXPECT_GT(first.z, point.z) << "above the ground, so it lights the ground around the point";
    EXPECT_LT(first.z, point.z + 1.0f);
    float previous = first.w;
    EXPECT_GT(previous, 1.0f);
    int litFrames = 0;
    for (int k = 0; k < 30; ++k) {
        blast.update(Frame);
        const float now = blast.light().w;
        EXPECT_LE(now, previous) << "frame " << k;
        if (now > 0.0f)
            ++litFrames;
        previous = now;
    }
    EXPECT_GE(litFrames, 4) << "seen for a few frames";
    EXPECT_LE(litFrames, 15) << "gone within half a second";
    EXPECT_EQ(previous, 0.0f);

    blast.burst(point + glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(blast.light().w, first.w) << "every strike flashes anew";
    EXPECT_EQ(blast.light().x, point.x + 1.0f);
}

TEST(Blast, BurstsBeyondThePoolReplaceTheOldestParticles)
{
    Blast blast;
    blast.burst(glm::vec3(-5.0f, 0.0f, 0.0f));
    play(blast, 0.5);
    blast.burst(glm::vec3(0.0f));
    blast.burst(glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(blast.particles().liveCount(), Blast::Capacity);
    unsigned nearFirst = 0;
    for (const auto& p : blast.particles().live())
        if (p.position.x < -3.0f)
            ++nearFirst;
    EXPECT_EQ(nearFirst, 0u) << "the first burst, furthest through its life, gave way";
}

TEST(Splash, SprayRisesAndFallsBackWhileRingsWidenOnTheSurface)
{
    Splash splash;
    const glm::vec3 surface(-1.0f, 1.0f, 0.33f);
    splash.splash(surface);
    EXPECT_EQ(splash.particles().liveCount(), Splash::SplashSpray + Splash::SplashRings);

    auto rings = [&] {
        std::vector<Sprite> out;
        for (const Sprite& s : spritesOf(splash.particles()))
            if (s.ring == 1.0f)
                out.push_back(s);
        return out;
    };
    std::vector<Sprite> before = rings();
    ASSERT_EQ(before.size(), Splash::SplashRings);
    for (const Sprite& r : before) {
        EXPECT_EQ(glm::vec2(r.centreSize), glm::vec2(surface)) << "centred on the strike";
        EXPECT_NEAR(r.centreSize.z, surface.z, 0.05f) << "on the surface";
    }

    play(splash, 0.3);
    float highest = surface.z;
    for (const auto& p : splash.particles().live())
        highest = std::max(highest, p.position.z);
    EXPECT_GT(highest, surface.z + 0.5f) << "the spray is thrown up";

    std::vector<Sprite> later = rings();
    ASSERT_EQ(later.size(), Splash::SplashRings);
    for (std::size_t k = 0; k < later.size(); ++k)
        EXPECT_GT(later[k].centreSize.w, before[k].centreSize.w + 0.2f) << "ring " << k << " widens";

    play(splash, 0.45);
    unsigned belowStart = 0, spray = 0;
    for (const auto& p : splash.particles().live())
        if (!p.look.ring) {
            ++spray;
            if (p.position.z < surface.z + 0.3f)
                ++belowStart;
        }
    EXPECT_GT(spray, Splash::SplashSpray / 2);
    EXPECT_GT(belowStart, spray / 2) << "most drops have fallen back by 0.75 s";

    play(splash, Splash::RingSeconds);
    EXPECT_EQ(splash.particles().liveCount(), 0u) << "over once the widest ring has faded";
}

TEST(WreckSmoke, EachWreckSmokesOnceAndKeepsSmoking)
{
    WreckSmoke smoke;
    const glm::vec3 wreck(3.0f, 0.0f, 0.6f);
    smoke.ignite(1, wreck);
    smoke.ignite(1, wreck + glm::vec3(1.0f, 0.0f, 0.0f)); // the same tank again
    const float inf = std::numeric_limits<float>::infinity();
    smoke.ignite(0, glm::vec3(0.0f, 0.0f, inf)); // a tank that left the ground
    EXPECT_EQ(smoke.columnCount(), 1u);

    play(smoke, 20.0);
    const unsigned steady = smoke.particles().liveCount();
    EXPECT_GT(steady, 15u) << "still smoking after 20 s";
    float top = wreck.z;
    for (const auto& p : smoke.particles().live()) {
        EXPECT_NEAR(p.position.x, wreck.x, 0.6f) << "over the wreck";
        top = std::max(top, p.position.z);
    }
    EXPECT_GT(top, wreck.z + 1.0f) << "the column rises";
    play(smoke, 20.0);
    EXPECT_NEAR(int(smoke.particles().liveCount()), int(steady), 2) << "as thick after 40 s as after 20 s";
}

TEST(WreckSmoke, TheColumnIsAsThickAtAnyFrameRate)
{
    WreckSmoke reference;
    reference.ignite(0, glm::vec3(0.0f));
    play(reference, 5.0, 1.0 / 30.0);
    const int expected = static_cast<int>(reference.particles().liveCount());
    for (const double step : {1.0 / 144.0, 1.0 / 60.0, 1.0 / 10.0, 0.5}) {
        WreckSmoke smoke;
        smoke.ignite(0, glm::vec3(0.0f));
        play(smoke, 5.0, step);
        EXPECT_NEAR(static_cast<int>(smoke.particles().liveCount()), expected, 5) << "step " << step;
    }
}

TEST(WreckSmoke, NoMoreColumnsThanThePoolHolds)
{
    WreckSmoke smoke;
    for (unsigned tank = 0; tank < WreckSmoke::MaxWrecks + 2; ++tank)
        smoke.ignite(tank, glm::vec3(float(tank), 0.0f, 0.0f));
    EXPECT_EQ(smoke.columnCount(), WreckSmoke::MaxWrecks);
    play(smoke, 10.0);
    EXPECT_LE(smoke.particles().liveCount(), WreckSmoke::Capacity);
    EXPECT_GT(smoke.particles().liveCount(), WreckSmoke::Capacity * 3 / 4) << "every column has room";
}

} // namespace
