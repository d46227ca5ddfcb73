// The particle pool behind the blast, the splash and the wreck smoke: how
// long particles live, which one gives way in a full pool, how they move and
// how they look over their life. No GL context.
#include "fx/ParticlePool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

ParticleLook lookLiving(float life)
{
    ParticleLook look;
    look.life = life;
    return look;
}

// Starts from an empty vector because appendSprites adds to what it is given, so the size returned
// is exactly what this pool contributed.
std::vector<Sprite> spritesOf(const ParticlePool& pool)
{
    std::vector<Sprite> out;
    pool.appendSprites(out);
    return out;
}

TEST(ParticlePool, AParticleLivesForItsLifeAndNoLonger)
{
    struct Case {
        float life;
        double step;
        int steps;
        bool alive;
    };
    // Four steps of 0.25 s add up to exactly 1 s, so a particle whose age equals its life is
    // already gone. The 1/30 s cases use 14 and 16 steps (0.467 s and 0.533 s) and skip 15, where
    // rounding would decide. A single 5 s step must also end a 2 s life.
    const Case cases[] = {
        {1.0f, 0.25, 3, true},    {1.0f, 0.25, 4, false},  {1.0f, 0.3, 3, true},
        {1.0f, 0.3, 4, false},    {0.5f, 1.0 / 30, 14, true}, {0.5f, 1.0 / 30, 16, false},
        {2.0f, 5.0, 1, false},    {2.0f, 1.999, 1, true},
    };
    for (const Case& c : cases) {
        ParticlePool pool(4);
        pool.emit(lookLiving(c.life), glm::vec3(0.0f), glm::vec3(0.0f));
        for (int k = 0; k < c.steps; ++k)
            pool.update(c.step);
        EXPECT_EQ(pool.liveCount(), c.alive ? 1u : 0u)
            << "life " << c.life << " after " << c.steps << " steps of " << c.step;
        EXPECT_EQ(spritesOf(pool).size(), pool.liveCount());
    }
}

TEST(ParticlePool, AFullPoolReplacesTheParticleFurthestThroughItsLife)
{
    ParticlePool pool(3);
    // After 0.5 s: 0.5 of 1 s, 0.5 of 4 s, 0.5 of 0.8 s behind them.
    pool.emit(lookLiving(1.0f), glm::vec3(1, 0, 0), glm::vec3(0.0f));
    // All three have the same age when the pool overflows, so age alone could not choose between
    // them; only the share of life used differs: 1/2, 1/8 and 5/8.
    pool.emit(lookLiving(4.0f), glm::vec3(2, 0, 0), glm::vec3(0.0f));
    pool.emit(lookLiving(0.8f), glm::vec3(3, 0, 0), glm::vec3(0.0f));
    pool.update(0.5);
    pool.emit(lookLiving(1.0f), glm::vec3(4, 0, 0), glm::vec3(0.0f));
    ASSERT_EQ(pool.liveCount(), 3u);
    std::vector<float> xs;
    for (const auto& p : pool.live())
        xs.push_back(p.position.x);
    // Sorted because the test cares which particles survive, not which slot the newcomer takes.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 4})) << "the one 5/8 through its life gave way";

    // No update in between, so the particle at x = 4 is still at age 0. The shares are now 1/2,
    // 1/8 and 0, and x = 1 gives way.
    pool.emit(lookLiving(1.0f), glm::vec3(5, 0, 0), glm::vec3(0.0f));
    xs.clear();
    for (const auto& p : pool.live())
        xs.push_back(p.position.x);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{2, 4, 5})) << "then the one half through its second";
}

TEST(ParticlePool, AnEmptyPoolTakesNothing)
{
    ParticlePool pool(0);
    pool.emit(lookLiving(1.0f), glm::vec3(0.0f), glm::vec3(0.0f));
    EXPECT_EQ(pool.liveCount(), 0u);
}

TEST(ParticlePool, LiftPullsAndDragSlows)
{
    ParticleLook falling = lookLiving(10.0f);
    falling.lift = -9.81f;
    ParticleLook rising = lookLiving(10.0f);
    rising.lift = 0.5f;
    ParticleLook dragged = lookLiving(10.0f);
    dragged.drag = 2.0f;
    ParticleLook free = lookLiving(10.0f);

    // One slot for each emit and lives of 10 s: nothing is replaced or expires during the second
    // simulated, so live() can be indexed in the order of emission below.
    ParticlePool pool(4);
    pool.emit(falling, glm::vec3(0.0f), glm::vec3(0, 0, 3));
    pool.emit(rising, glm::vec3(0.0f), glm::vec3(0.0f));
    pool.emit(dragged, glm::vec3(0.0f), glm::vec3(2, 0, 0));
    pool.emit(free, glm::vec3(0.0f), glm::vec3(2, 0, 0));
    // Tracked on every step, since the end state alone would not show the climb. Thrown up at 3
    // against 9.81, the peak is about 9 / 19.62 = 0.46 after 0.3 s, and after 1 s the height is
    // near 3 - 4.9 = -1.9.
    float highest = 0.0f;
    for (int k = 0; k < 60; ++k) { // 1 s
        pool.update(1.0 / 60.0);
        highest = std::max(highest, pool.live()[0].position.z);
    }
    const auto& p = pool.live();
    EXPECT_GT(highest, 0.3f) << "thrown up first";
    EXPECT_LT(p[0].position.z, 0.0f) << "then fallen back below its start";
    EXPECT_LT(p[0].velocity.z, 0.0f);
    EXPECT_GT(p[1].position.z, 0.1f) << "smoke rises by itself";
    EXPECT_NEAR(p[3].position.x, 2.0f, 1e-3f) << "no drag: 2 units in 1 s";
    EXPECT_GT(p[2].position.x, 0.5f);
    EXPECT_LT(p[2].position.x, 1.5f) << "drag keeps it short of the undragged one";
    EXPECT_LT(p[2].velocity.x, 0.5f);
}

TEST(ParticlePool, SizeAndColourGoFromStartToEndOverTheLife)
{
    ParticleLook look = lookLiving(2.0f);
    look.startSize = 0.2f;
    look.endSize = 1.0f;
    look.startColor = glm::vec4(1.0f, 0.5f, 0.0f, 0.0f);
    look.endColor = glm::vec4(0.0f, 0.5f, 1.0f, 1.0f);
    look.ring = true;
    ParticlePool pool(1);
    pool.emit(look, glm::vec3(1, 2, 3), glm::vec3(0.0f));

    std::vector<Sprite> s = spritesOf(pool);
    ASSERT_EQ(s.size(), 1u);
    // Position and size share one vec4, with the size in w. At age 0 the start values must come
    // through exactly, hence EXPECT_EQ.
    EXPECT_EQ(s[0].centreSize, glm::vec4(1, 2, 3, 0.2f));
    EXPECT_EQ(s[0].color, look.startColor);
    EXPECT_EQ(s[0].ring, 1.0f);

    pool.update(1.0); // half way
    s = spritesOf(pool);
    ASSERT_EQ(s.size(), 1u);
    // Half of the 2 s life: 0.2 + 0.5 * (1.0 - 0.2) = 0.6.
    EXPECT_NEAR(s[0].centreSize.w, 0.6f, 1e-6f);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(s[0].color[c], 0.5f * (look.startColor[c] + look.endColor[c]), 1e-6f) << c;

    pool.update(0.9); // 0.05 of the life left
    s = spritesOf(pool);
    ASSERT_EQ(s.size(), 1u);
    // Age 1.9 of 2 is 0.95 of the life: 0.2 + 0.95 * 0.8 = 0.96, and alpha has climbed to 0.95.
    EXPECT_NEAR(s[0].centreSize.w, 0.96f, 1e-5f);
    EXPECT_GT(s[0].color.a, 0.9f);
}

TEST(ParticlePool, StepsThatAreNotForwardChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN compares false with everything, so a plain dt <= 0 test would let it through; infinity
    // is positive, yet would end every life at once.
    for (const double dt : {0.0, -1.0, nan, inf}) {
        ParticlePool pool(1);
        // The velocity is not zero, so a step wrongly taken would show in the position as well as
        // in the age.
        pool.emit(lookLiving(1.0f), glm::vec3(0.0f), glm::vec3(1, 1, 1));
        pool.update(dt);
        ASSERT_EQ(pool.liveCount(), 1u) << dt;
        EXPECT_EQ(pool.live()[0].age, 0.0f) << dt;
        EXPECT_EQ(pool.live()[0].position, glm::vec3(0.0f)) << dt;
    }
}

TEST(ParticleLook, AVariedLookScalesItsSizesAndShadeButKeepsItsCoverage)
{
    ParticleLook look = lookLiving(2.0f);
    look.startSize = 0.4f;
    look.endSize = 1.0f;
    look.startColor = glm::vec4(0.2f, 0.4f, 0.6f, 0.8f);
    look.endColor = glm::vec4(0.1f, 0.1f, 0.1f, 0.3f);
    look.lift = 0.7f;
    // The first factor scales both sizes, the second only red, green and blue; alpha stays at 0.8
    // and 0.3.
    const ParticleLook v = look.varied(1.5f, 0.5f);
    EXPECT_FLOAT_EQ(v.startSize, 0.6f);
    EXPECT_FLOAT_EQ(v.endSize, 1.5f);
    // Exact comparison works here because halving a float loses nothing, while the sizes scaled by
    // 1.5 may round and get EXPECT_FLOAT_EQ.
    EXPECT_EQ(v.startColor, glm::vec4(0.1f, 0.2f, 0.3f, 0.8f));
    EXPECT_EQ(v.endColor, glm::vec4(0.05f, 0.05f, 0.05f, 0.3f));
    EXPECT_EQ(v.life, look.life);
    EXPECT_EQ(v.lift, look.lift);
}

} // namespace
