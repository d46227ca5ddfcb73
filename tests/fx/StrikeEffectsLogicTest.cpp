// The blast, the splash and the wreck smoke without GL: what one event starts,
// how long it shows and where it goes.
#include "fx/Blast.h"
#include "fx/Splash.h"
#include "fx/StrikeEffects.h"
#include "fx/WreckSmoke.h"
#include "game/HeightField.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Step that play() uses unless a test passes its own. At 1/30 s, play(blast, 0.2) makes 6 updates
// and play(blast, 1.0) makes 30.
constexpr double Frame = 1.0 / 30.0;

// Starts from an empty vector because appendSprites adds to what it is given, so the sizes checked
// below belong to this one pool.
std::vector<Sprite> spritesOf(const ParticlePool& pool)
{
    std::vector<Sprite> out;
    pool.appendSprites(out);
    return out;
}

// Works for anything with update(seconds), a single effect or the whole StrikeEffects. Time
// advances in whole steps, so a duration that is no multiple of the step runs over: 0.45 s at 1/30
// takes 14 updates, about 0.467 s.
template <typename Effect> void play(Effect& effect, double seconds, double step = Frame)
{
    // The slack absorbs the rounding that builds up in t. Without it, a sum ending a hair below
    // the target would add one more update.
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
        // Red well above alpha means the sprite adds more light than it covers. Red 0.8 with alpha
        // 0.2 and less blue counts as fire; a sprite whose red stays at or below its alpha does
        // not.
        if (s.color.r > s.color.a + 0.3f && s.color.r > s.color.b)
            ++glowing; // bright and barely covering: fire, added to what is behind it
    }
    // Half is enough, so fire that has already dimmed after 0.2 s does not fail the test.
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
    // Taken before any update, so it holds the flash at full strength. The loop starts its
    // comparison from it, and the second burst is measured against it.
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
        // Not strictly falling, because the light stays at zero once it is out. As it may not rise
        // again either, the count of lit frames is also the length of the flash: 4 frames are
        // about 0.13 s, 15 are 0.5 s.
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
    // Ages the first burst by 15 updates, which makes its particles the furthest through their
    // lives when the next two bursts need room.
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

    // Picks out the ring sprites from the mixed pool at the moment of the call. The later
    // comparison pairs rings by index, so it relies on the pool listing them in the same order
    // both times.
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

    // Brings the total to 23 updates, about 0.77 s, counted from the splash and not from the
    // previous check.
    play(splash, 0.45);
    unsigned belowStart = 0, spray = 0;
    for (const auto& p : splash.particles().live())
        if (!p.look.ring) {
            ++spray;
            if (p.position.z < surface.z + 0.3f)
                ++belowStart;
        }
    // Makes sure enough drops are still alive for the share tested next to mean something; with
    // none left, that share would be empty.
    EXPECT_GT(spray, Splash::SplashSpray / 2);
    EXPECT_GT(belowStart, spray / 2) << "most drops have fallen back by 0.75 s";

    // Counted on top of the time already played, so even a ring that lives the full RingSeconds
    // has run out.
    play(splash, Splash::RingSeconds);
    EXPECT_EQ(splash.particles().liveCount(), 0u) << "over once the widest ring has faded";
}

TEST(WreckSmoke, EachWreckSmokesOnceAndKeepsSmoking)
{
    WreckSmoke smoke;
    const glm::vec3 wreck(3.0f, 0.0f, 0.6f);
    smoke.ignite(1, wreck);
    // Would move or double the column if it were accepted. Smoke around x = 4 would break the 0.6
    // limit around x = 3 below, and a second column would show in columnCount.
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
    // New puffs must balance the ones that expire. A column that thins out or keeps piling up
    // would drift between the two counts.
    EXPECT_NEAR(int(smoke.particles().liveCount()), int(steady), 2) << "as thick after 40 s as after 20 s";
}

TEST(WreckSmoke, TheColumnIsAsThickAtAnyFrameRate)
{
    WreckSmoke reference;
    reference.ignite(0, glm::vec3(0.0f));
    play(reference, 5.0, 1.0 / 30.0);
    const int expected = static_cast<int>(reference.particles().liveCount());
    // Over 5 s these steps give 720, 300, 50 and 10 updates against 150 for the reference.
    // Emission tied to the number of updates would miss the expected count, so a long step has to
    // release several puffs. The tolerance of 5 covers puffs that start or expire on different
    // step boundaries.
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
    // Asks for two columns too many, each under its own tank number so that none is dropped as a
    // repeat.
    for (unsigned tank = 0; tank < WreckSmoke::MaxWrecks + 2; ++tank)
        smoke.ignite(tank, glm::vec3(float(tank), 0.0f, 0.0f));
    EXPECT_EQ(smoke.columnCount(), WreckSmoke::MaxWrecks);
    play(smoke, 10.0);
    EXPECT_LE(smoke.particles().liveCount(), WreckSmoke::Capacity);
    EXPECT_GT(smoke.particles().liveCount(), WreckSmoke::Capacity * 3 / 4) << "every column has room";
}

// The effects a list of events starts, over level ground at 0.5 with water at
// 0.3 over x and y in [-4, 4] (off the grid beyond -10 and 6).
TEST(StrikeEffects, EachEventStartsItsOwnEffect)
{
    // Serves twice in the table: as a strike coordinate that must start nothing, and as the
    // flashHeight of cases without a flash.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const HeightField ground = HeightField::level(0.5f, 4.0f);
    const HeightField water = HeightField::level(0.3f, 4.0f);
    auto event = [](MatchEvent::Kind kind, glm::vec3 at, bool underWater = false, unsigned tank = 0) {
        MatchEvent e;
        e.kind = kind;
        e.position = at;
        e.underWater = underWater;
        e.tank = tank;
        return e;
    };
    using K = MatchEvent::Kind;
    // The numbers count effects, not particles; the loop multiplies them by what one burst or
    // splash releases.
    struct Case {
        const char* what;
        std::vector<MatchEvent> events;
        unsigned blasts; // bursts shown
        unsigned splashes;
        unsigned scorches;
        unsigned smokes;
        float flashHeight; // over which the flash stands, when there is one
    };
    // A strike gives either a blast or a splash, depending on underWater, and a scorch needs
    // ground beneath it: at x = 20 there is none, so the flash falls back to the shell's own
    // height of -3. Damage adds nothing to the strike that caused it. Destroyed starts smoke by
    // itself, with or without a strike.
    const Case cases[] = {
        {"a strike on the ground", {event(K::Strike, {1, 2, 0.44f})}, 1, 0, 1, 0, 0.5f},
        {"a strike below the water", {event(K::Strike, {-1, 0, 0.25f}, true)}, 0, 1, 0, 0, nan},
        {"a strike off the grid", {event(K::Strike, {20, 0, -3.0f})}, 1, 0, 0, 0, -3.0f},
        {"a strike at no point", {event(K::Strike, {nan, 0, 0})}, 0, 0, 0, 0, nan},
        {"a strike that damages both tanks",
         {event(K::Strike, {0, 0, 0.4f}), event(K::Damage, {-0.5f, 0, 0.5f}, false, 0),
          event(K::Damage, {0.5f, 0, 0.5f}, false, 1)},
         1, 0, 1, 0, 0.5f},
        {"a strike that destroys a tank",
         {event(K::Strike, {0, 0, 0.4f}), event(K::Damage, {0.2f, 0, 0.5f}, false, 1),
          event(K::Destroyed, {0.2f, 0, 0.5f}, false, 1), event(K::Decided, {-3, 0, 0.5f})},
         1, 0, 1, 1, 0.5f},
        {"a tank drowned", {event(K::Destroyed, {0, 0, 0.1f}, false, 0), event(K::TurnPassed, {3, 0, 0.5f})},
         0, 0, 0, 1, nan},
        {"a launch and a turn passed", {event(K::Launch, {-3, 0, 0.8f}), event(K::TurnPassed, {3, 0, 0.5f})},
         0, 0, 0, 0, nan},
        {"nothing", {}, 0, 0, 0, 0, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, and never updated before the checks, so the counts are exactly
        // what the events started.
        StrikeEffects fx(ground, water);
        fx.follow(c.events);
        EXPECT_EQ(fx.blast.particles().liveCount(), c.blasts * (Blast::BurstFire + Blast::BurstSmoke));
        EXPECT_EQ(fx.splash.particles().liveCount(), c.splashes * (Splash::SplashSpray + Splash::SplashRings));
        EXPECT_EQ(fx.scorches.marks().size(), c.scorches);
        EXPECT_EQ(fx.wreckSmoke.columnCount(), c.smokes);
        const glm::vec4 flash = fx.blast.light();
        // NaN equals nothing, itself included, so the marker has to be tested with isnan.
        if (std::isnan(c.flashHeight)) {
            EXPECT_EQ(flash.w, 0.0f) << "no flash";
        } else {
            EXPECT_GT(flash.w, 0.0f);
            // In the first case the shell is at 0.44 and the ground at 0.5. The 0.06 between them
            // is far above the tolerance, so a flash placed from the shell would fail.
            EXPECT_NEAR(flash.z, c.flashHeight + Blast::FlashHeight, 1e-5f) << "over the ground, not the shell";
        }
        std::vector<Sprite> sprites;
        fx.appendSprites(sprites);
        EXPECT_EQ(sprites.size(), fx.blast.particles().liveCount() + fx.splash.particles().liveCount() +
                                      fx.wreckSmoke.particles().liveCount());
    }
}

TEST(StrikeEffects, ASplashStandsOnTheWaterAndAMarkUnderTheShell)
{
    const HeightField ground = HeightField::level(0.5f, 4.0f);
    const HeightField water = HeightField::level(0.3f, 4.0f);
    StrikeEffects fx(ground, water);
    MatchEvent wet;
    wet.kind = MatchEvent::Kind::Strike;
    wet.position = glm::vec3(-1.0f, 0.5f, 0.1f);
    wet.underWater = true;
    MatchEvent dry = wet;
    dry.position = glm::vec3(2.0f, -1.5f, 0.42f);
    dry.underWater = false;
    // Both strikes arrive in one call, so each must be routed by its own underWater flag. The wet
    // one leaves no mark, which is why a single scorch is expected below.
    fx.follow({wet, dry});
    for (const auto& p : fx.splash.particles().live()) {
        // Exact equality holds because nothing has been updated yet and the particles still stand
        // where they started. Their height comes from the water grid at 0.3, while the shell is at
        // 0.1.
        EXPECT_EQ(glm::vec2(p.position), glm::vec2(wet.position));
        EXPECT_NEAR(p.position.z, 0.3f, 0.02f) << "on the surface, not at the shell";
    }
    ASSERT_EQ(fx.scorches.marks().size(), 1u);
    EXPECT_EQ(fx.scorches.marks()[0].x, dry.position.x);
    EXPECT_EQ(fx.scorches.marks()[0].y, dry.position.y);

    play(fx, 1.0);
    EXPECT_GT(fx.splash.particles().liveCount(), 0u);
    EXPECT_GT(fx.blast.particles().liveCount(), 0u) << "updated together";
    // Four seconds in all, enough for blast and splash to empty while the scorch remains.
    play(fx, 3.0);
    EXPECT_EQ(fx.splash.particles().liveCount() + fx.blast.particles().liveCount(), 0u);
    EXPECT_EQ(fx.scorches.marks().size(), 1u) << "the mark stays";
}

} // namespace
