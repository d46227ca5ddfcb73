// The computer player through the input seam, without GL: how soon and how
// near it fires from positions on the committed map, how it corrects from
// where its shots struck, where it drives, whole matches against itself and
// against a person who only passes, and that a person's game keys never
// reach its turns.
#include "support/ComputerGame.h"

#include "support/CommittedMap.h"

#include "game/Bullet.h"
#include "game/MatchEvent.h"
#include "game/ComputerPlayer.h"
#include "game/ShotSearch.h"
#include "game/Turret.h"
#include "scene/Keys.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr double FireBy = 10.0; // seconds into its turn
const std::set<int> Enter = {GLFW_KEY_ENTER};

ComputerPlayer::Settings exact()
{
    ComputerPlayer::Settings s;
    s.skill = ComputerSkill{};
    return s;
}

// Frames until `shooter` has fired `count` shots that struck, the match is
// decided or `seconds` of game time have passed.
void playShots(ComputerGame& g, unsigned shooter, std::size_t count, double dt, double seconds,
               const std::set<int>& person = Enter)
{
    auto struck = [&] {
        return std::count_if(g.shots.begin(), g.shots.end(),
                             [&](const ComputerGame::Shot& s) { return s.shooter == shooter && s.struck; });
    };
    for (double t = 0.0; t < seconds && std::size_t(struck()) < count && !g.w.match->gameOver; t += dt)
        g.frame(dt, person);
}

std::vector<ComputerGame::Shot> shotsOf(const ComputerGame& g, unsigned shooter)
{
    std::vector<ComputerGame::Shot> own;
    for (const auto& s : g.shots)
        if (s.shooter == shooter)
            own.push_back(s);
    return own;
}

// Flat ground at 0.5 over water at -1: player 1 at (-3, 0) facing +x, and
// player 2 at (3, 0) standing through every shot (returned). The match is
// started without the control, for a computer of the test's own that plays
// player 1 with its own map of the ground.
Tank& startMisjudging(ComputerGame& g)
{
    g.w.setGround(makeFlatTerrain(&g.w.scene, 200, 120, 0.5f));
    g.w.setWater(makeFlatTerrain(&g.w.scene, 200, 120, -1.0f));
    g.addTankAt(-3.0f, 0.0f, 180.0f);
    auto& target = *g.addTankAt(3.0f, 0.0f, 0.0f);
    target.health = 100.0;
    g.start({});
    g.dropControl();
    g.input.setComputer(0, true);
    return target;
}

// That computer's map: 3 below the real ground, so that by its own flight
// the shells fly a good deal farther than they do.
HeightField misjudgedGround() { return HeightField::level(-2.5f, 20.0f); }

} // namespace

TEST(ComputerPlayer, FirstShotFromPositionsOnTheMap)
{
    // The first three at the hard level, the rest without deliberate error.
    const float within[] = {1.7f, 1.7f, 1.7f, 0.3f, 0.5f, 0.5f, 0.5f, 0.3f, 0.5f};
    for (std::size_t k = 0; k < std::size(MapPositions); ++k) {
        const MapPosition& p = MapPositions[k];
        SCOPED_TRACE(p.name);
        ComputerGame g;
        const unsigned shooter = p.shooterIsSecond ? 1 : 0;
        const auto computer = g.addTanksAt(p);
        ComputerPlayer::Settings settings = exact();
        if (k < 3)
            settings.skill = skillOf(ComputerLevel::Hard);
        g.start({shooter}, settings);
        const glm::vec3 standing = computer->origin();

        playShots(g, shooter, 1, p.dt, 60.0);
        const auto shots = shotsOf(g, shooter);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_GE(shots[0].fired, ComputerPlayer::FireSeconds);
        EXPECT_LE(shots[0].fired, FireBy);
        ASSERT_TRUE(shots[0].struck);
        EXPECT_LE(shots[0].miss(), within[k]);
        EXPECT_EQ(computer->origin(), standing) << "no need to drive from here";
    }
}

TEST(ComputerPlayer, CorrectsFromWhereItsShotsStruck)
{
    // Its map of the ground lies 3 below the real one: by its own flight
    // the shells fly a good deal farther than they do. What it sees them
    // strike tells it by how much.
    ComputerGame g;
    Tank& target = startMisjudging(g);
    const HeightField misjudged = misjudgedGround();
    ComputerPlayer computer(0, exact());

    const double dt = 1.0 / 30;
    for (double t = 0.0; t < 120.0 && g.shots.size() < 3; t += dt) {
        g.input.hold(0, computer.think(*g.w.match, misjudged, g.w.water.get(), dt));
        g.frame(dt, Enter);
    }
    for (double t = 0.0; t < 30.0 && !g.shots.back().struck; t += dt)
        g.frame(dt, Enter);
    ASSERT_EQ(g.shots.size(), 3u);
    for (const auto& shot : g.shots) {
        EXPECT_EQ(shot.shooter, 0u);
        EXPECT_TRUE(shot.struck);
    }
    EXPECT_GT(g.shots[0].miss(), 1.0f) << "the misjudged map misleads the first shot";
    EXPECT_LT(g.shots[1].miss(), 0.5f * g.shots[0].miss());
    EXPECT_LT(g.shots[2].miss(), 0.3f);
    EXPECT_LT(target.health, 99.0);
}

TEST(ComputerPlayer, TakesBackItsLevelsShareOfTheMissItSaw)
{
    // Flat ground; the computer (player 1, no deliberate error) fires along
    // +x at a tank 6 away. Its first strike is reported `reported` away from
    // where it fell: the next shot lands the level's share of that on the
    // other side of the target.
    struct Case {
        ComputerLevel level;
        glm::vec2 reported; // along the line of fire, across it
    };
    const Case cases[] = {
        {ComputerLevel::Hard, {0.0f, 3.0f}},   {ComputerLevel::Normal, {0.0f, 3.0f}},
        {ComputerLevel::Easy, {0.0f, -3.0f}},  {ComputerLevel::Normal, {2.5f, 0.0f}},
        {ComputerLevel::Hard, {-2.0f, 1.5f}},
    };
    const double dt = 1.0 / 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << levelName(c.level) << ", reported " << c.reported.x << ", " << c.reported.y);
        ComputerGame g;
        g.w.setGround(makeFlatTerrain(&g.w.scene, 200, 120, 0.5f));
        g.w.setWater(makeFlatTerrain(&g.w.scene, 200, 120, 0.0f));
        g.addTankAt(-3.0f, 0.0f, 180.0f);
        g.addTankAt(3.0f, 0.0f, 0.0f)->health = 100.0;
        const float share = skillOf(c.level).correction;
        ComputerPlayer::Settings settings = exact();
        settings.skill.correction = share;
        g.start({0}, settings, c.level);
        bool moved = false;
        for (double t = 0.0; t < 60.0 && !(g.shots.size() == 2 && g.shots[1].struck); t += dt) {
            g.frame(dt, Enter);
            for (MatchEvent& e : g.w.match->events)
                if (e.kind == MatchEvent::Kind::Strike && !moved) {
                    e.position += glm::vec3(c.reported, 0.0f);
                    moved = true;
                }
        }
        ASSERT_EQ(g.shots.size(), 2u);
        const glm::vec2 first = glm::vec2(g.shots[0].strike) - glm::vec2(g.shots[0].target);
        const glm::vec2 second = glm::vec2(g.shots[1].strike) - glm::vec2(g.shots[1].target);
        ASSERT_LT(glm::length(first), 0.3f) << "it aimed true";
        const glm::vec2 expected = -share * (first + c.reported);
        EXPECT_LT(glm::length(second - expected), 0.35f) << "second strike " << second.x << ", " << second.y;
        EXPECT_LT(glm::dot(second, c.reported), 0.0f) << "the other way";
    }
}

TEST(ComputerPlayer, AimsAfreshAtATargetThatMovedAndKeepsWhatItLearntOfTheFlight)
{
    // Its map of the ground lies 3 below the real one, so its first shot
    // flies far too long; then the target moves 2 across the line of fire.
    // Half of the miss taken back from the old aim would land between the
    // two places; it aims at the new one, less the flight's error it saw
    // (which, learnt at another range, no longer fits exactly).
    ComputerGame g;
    Tank& target = startMisjudging(g);
    const HeightField misjudged = misjudgedGround();
    ComputerPlayer::Settings settings = exact();
    settings.skill.correction = 0.5f;
    ComputerPlayer computer(0, settings);

    const double dt = 1.0 / 30;
    bool moved = false;
    for (double t = 0.0; t < 120.0 && !(g.shots.size() == 2 && g.shots[1].struck); t += dt) {
        g.input.hold(0, computer.think(*g.w.match, misjudged, g.w.water.get(), dt));
        g.frame(dt, Enter);
        if (!moved && g.w.match->current == 1) {
            target.model[3].y += 2.0f; // in its own turn, the target moves
            moved = true;
        }
    }
    ASSERT_EQ(g.shots.size(), 2u);
    EXPECT_GT(g.shots[0].miss(), 1.0f) << "the misjudged map misleads the first shot";
    EXPECT_NEAR(g.shots[1].target.y, 2.0f, 1e-4f);
    // Halfway would miss by about 1.2, forgetting the flight by about 1.6.
    EXPECT_LT(g.shots[1].miss(), 0.5f * g.shots[0].miss());
}

// Its slowest turn: the target stands out of reach, 40 away on a long flat
// field, behind the computer's turret. It turns the turret half round,
// searches every charge (all fall short), drives nearer, searches again and
// fires the strongest. The search goes a few flights a frame, so at a low
// frame rate it is the frames, not the game time, that make it late.
TEST(ComputerPlayer, FiresByTwelveSecondsAtAnyFrameRateDownToFive)
{
    for (const double fps : {5.0, 6.0, 8.0, 10.0, 12.0, 20.0, 30.0, 60.0}) {
        SCOPED_TRACE(testing::Message() << fps << " frames a second");
        const double dt = 1.0 / fps;
        ComputerGame g;
        g.w.setGround(makeFlatTerrain(&g.w.scene, 600, 120, 0.5f));
        g.w.setWater(makeFlatTerrain(&g.w.scene, 600, 120, -1.0f));
        g.addTankAt(-20.0f, 0.0f, 0.0f); // its gun along -x, away from the target
        g.addTankAt(20.0f, 0.0f, 0.0f);
        g.start({0}, exact());
        for (double t = 0.0; t < 30.0 && g.shots.empty(); t += dt)
            g.frame(dt);
        ASSERT_EQ(g.shots.size(), 1u);
        EXPECT_GE(g.shots[0].fired, ComputerPlayer::FireSeconds);
        EXPECT_LE(g.shots[0].fired, ComputerPlayer::FiredBySeconds);
        EXPECT_NEAR(g.shots[0].power, ShotSearch::MaxPower, 2.0 * dt) << "it fires the strongest charge";
    }
}

TEST(ComputerPlayer, HitsAStandingTankWithinThreeShotsAtTheHardLevel)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        for (const double dt : {1.0 / 60, 1.0 / 25}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", dt " << dt);
            ComputerGame g;
            g.addStartTanks();
            g.w.tanks[0]->health = 100.0;
            ComputerPlayer::Settings settings;
            settings.seed = seed;
            settings.skill = skillOf(ComputerLevel::Hard);
            g.start({1}, settings);
            playShots(g, 1, 3, dt, 120.0);
            const auto shots = shotsOf(g, 1);
            ASSERT_EQ(shots.size(), 3u);
            EXPECT_LE(shots[0].miss(), 1.5f);
            float nearest = INFINITY;
            for (const auto& shot : shots)
                nearest = std::min(nearest, shot.miss());
            EXPECT_LT(nearest, 1.0f) << "a hit takes health";
            EXPECT_LT(shots[2].miss(), 0.6f);
        }
    }
}

TEST(ComputerPlayer, FiftySeededGamesStayDryOnTheGridAndNoTurnStalls)
{
    // Both tanks anywhere on the dry part of the committed map, the computer
    // playing both at each level in turn: four turns each, in which the
    // tanks that were nearly hit drive away.
    const HeightField ground = loadCommittedMap("heightmap.bmp");
    const HeightField water = loadCommittedMap("watermap.bmp");
    auto dryAt = [&](glm::vec2 q) {
        const float w = water.heightAt(q.x, q.y);
        return !std::isfinite(w) || ground.heightAt(q.x, q.y) > w + 0.05f;
    };
    std::mt19937 random(20260117);
    std::uniform_real_distribution<float> across(-7.0f, 7.0f), down(-5.0f, 5.0f), turn(0.0f, 360.0f);
    int turns = 0;
    int drives = 0;
    for (int seed = 0; seed < 50; ++seed) {
        SCOPED_TRACE(testing::Message() << "game " << seed);
        ComputerGame g;
        for (int k = 0; k < 2; ++k) {
            glm::vec2 at;
            do
                at = {across(random), down(random)};
            while (!dryAt(at));
            g.addTankAt(at.x, at.y, turn(random));
        }
        for (auto& tank : g.w.tanks)
            tank->health = 100.0; // nobody wins: every turn is played
        const ComputerLevel level = ComputerLevel(seed % 3); // easy, normal, hard in turn
        ComputerPlayer::Settings settings;
        settings.seed = unsigned(seed);
        settings.skill = skillOf(level);
        g.start({0, 1}, settings, level);
        const double dt = seed % 2 == 0 ? 1.0 / 30 : 1.0 / 50;
        std::vector<glm::vec3> before = {g.w.tanks[0]->origin(), g.w.tanks[1]->origin()};
        while (g.turnLengths.size() < 8 && g.gameTime < 8 * 60.0) {
            const unsigned current = g.w.match->current;
            g.frame(dt);
            if (g.w.match->current != current) {
                const glm::vec3 now = g.w.tanks[current]->origin();
                if (glm::length(now - before[current]) > 0.1f)
                    ++drives;
                before[current] = now;
            }
        }
        ASSERT_EQ(g.turnLengths.size(), 8u);
        for (const double length : g.turnLengths)
            EXPECT_LT(length, 30.0) << "every turn ends with its shot, long before its time runs out";
        ASSERT_EQ(g.shots.size(), 8u);
        for (const auto& shot : g.shots) {
            EXPECT_TRUE(shot.struck);
            EXPECT_LE(shot.fired, FireBy);
        }
        EXPECT_EQ(g.deepest[0], 0.0f) << "never under the water";
        EXPECT_EQ(g.deepest[1], 0.0f) << "never under the water";
        EXPECT_FALSE(g.leftGrid);
        turns += int(g.turnLengths.size());
    }
    EXPECT_EQ(turns, 400);
    EXPECT_GE(drives, 40) << "tanks nearly hit move on";
}

struct DriveCase {
    const char* name;
    float targetX;      // the target stands on y = 0; the computer at the origin faces -x (W drives to -x)
    float waterFrom;    // the ground lies under water from this x on (towards +x)
    float puddleFrom;   // and between these two x (none when equal)
    float puddleTo;
    float minDistance;  // from the target when it fires
    float maxMiss;      // of its shot
};

TEST(ComputerPlayer, ItsSeedAloneDecidesItsChoices)
{
    // The same seed plays the same match shot for shot; another plays it
    // differently.
    auto strikes = [](std::uint64_t seed) {
        ComputerGame g;
        g.addStartTanks();
        ComputerPlayer::Settings settings;
        settings.seed = seed;
        g.start({0, 1}, settings);
        for (double t = 0.0; t < 120.0 && !(g.shots.size() == 4 && g.shots.back().struck); t += 1.0 / 30)
            g.frame(1.0 / 30);
        std::vector<glm::vec3> at;
        for (const auto& shot : g.shots)
            at.push_back(shot.strike);
        return at;
    };
    const auto first = strikes(12345);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(strikes(12345), first);
    EXPECT_NE(strikes(12346), first);
}

// Each (seed, player) pair draws a stream of its own: with the seed and
// the player simply added, player 2 under N drew player 1's numbers under
// N + 1, and a seed that differs only above its low 32 bits must count too.
TEST(ComputerPlayer, EverySeedAndPlayerDrawsItsOwnStream)
{
    auto draws = [](std::uint64_t seed, unsigned player) {
        std::mt19937_64 random = computerRandom(seed, player);
        std::vector<std::uint64_t> out(4);
        for (std::uint64_t& v : out)
            v = random();
        return out;
    };
    EXPECT_EQ(draws(77, 1), draws(77, 1)) << "the same pair, the same stream";
    struct Pair {
        std::uint64_t seed;
        unsigned player;
    };
    const std::pair<Pair, Pair> differ[] = {
        {{77, 1}, {78, 0}},
        {{77, 0}, {77, 1}},
        {{0, 1}, {1, 0}},
        {{5, 0}, {5 + (std::uint64_t(1) << 32), 0}},
        {{UINT64_MAX, 0}, {UINT64_MAX, 1}},
    };
    for (const auto& [a, b] : differ) {
        SCOPED_TRACE(testing::Message() << "seed " << a.seed << " player " << a.player << " against seed " << b.seed
                                        << " player " << b.player);
        EXPECT_NE(draws(a.seed, a.player), draws(b.seed, b.player));
    }
}

TEST(ComputerPlayer, DrivesToABetterSpotButNeverIntoTheWater)
{
    // Flat dry ground at 0.5 and water at 0.45 over ground lowered to 0.4.
    const DriveCase cases[] = {
        {"too near: backs away", -0.4f, 50.0f, 0.0f, 0.0f, 1.85f, 0.3f},
        {"too near, water behind: backs to the shore", -0.4f, 1.4f, 0.0f, 0.0f, 1.5f, 0.5f},
        {"too near, water right behind: stays", -0.4f, 0.5f, 0.0f, 0.0f, 0.4f, 1.5f},
        {"in a puddle, the near shore ahead", 6.0f, 50.0f, -0.6f, 2.0f, 5.5f, 0.3f},
        {"in a puddle, the near shore behind", -6.0f, 50.0f, -2.0f, 0.6f, 5.5f, 0.3f},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ComputerGame g;
        g.w.setGround(makeTerrain(&g.w.scene, 200, 120, [&](unsigned col, unsigned) {
            const float x = (float(col) - 100.0f) * 0.1f;
            const bool wet = x >= c.waterFrom || (c.puddleFrom < c.puddleTo && x >= c.puddleFrom && x <= c.puddleTo);
            return wet ? 0.4f : 0.5f;
        }));
        g.w.setWater(makeFlatTerrain(&g.w.scene, 200, 120, 0.45f));
        auto& computer = *g.addTankAt(0.0f, 0.0f, 0.0f);
        auto& target = *g.addTankAt(c.targetX, 0.0f, 0.0f);
        const bool startWet = c.puddleFrom < c.puddleTo;
        g.start({0}, exact());
        for (double t = 0.0; t < 60.0 && g.shots.empty(); t += 1.0 / 30)
            g.frame(1.0 / 30);
        ASSERT_EQ(g.shots.size(), 1u);
        const glm::vec2 at(computer.origin());
        EXPECT_GE(glm::length(at - glm::vec2(target.origin())), c.minDistance);
        EXPECT_NEAR(at.y, 0.0f, 1e-4f) << "drives along its hull";
        EXPECT_LT(g.w.water->heightAt(at.x, at.y), computer.origin().z) << "fires from dry ground";
        if (!startWet) {
            EXPECT_EQ(g.deepest[0], 0.0f) << "never under the water";
        }
        EXPECT_GT(computer.health, 0.8) << "out of the water at once";
        for (double t = 0.0; t < 30.0 && !g.shots[0].struck; t += 1.0 / 30)
            g.frame(1.0 / 30);
        EXPECT_LE(g.shots[0].miss(), c.maxMiss);
    }
}

TEST(ComputerPlayer, MovesOnWhenAShellStruckNearIt)
{
    // Player 1 (a person) fires one shell from (-3, 0) along +x to land at
    // `strikeX`; player 2, the computer at (3, 0) facing -x, moves along its
    // hull away from a strike within two units before it aims.
    struct Case {
        float strikeX;
        float endX; // where player 2 fires from
    };
    const Case cases[] = {{2.0f, 3.0f + ComputerPlayer::DodgeDistance},
                          {4.0f, 3.0f - ComputerPlayer::DodgeDistance},
                          {0.5f, 3.0f}};
    const double dt = 1.0 / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "strike at x " << c.strikeX);
        ComputerGame g;
        g.w.setGround(makeFlatTerrain(&g.w.scene, 200, 120, 0.5f));
        g.w.setWater(makeFlatTerrain(&g.w.scene, 200, 120, 0.0f));
        const Tank& person = *g.addTankAt(-3.0f, 0.0f, 180.0f);
        const Tank& computer = *g.addTankAt(3.0f, 0.0f, 0.0f);
        g.start({1}, exact());
        ShotSearch search(person.muzzleMatrix(), glm::vec2(person.origin()), {c.strikeX, 0.0f});
        while (!search.advance(100, *g.w.ground)) {
        }
        const int chargeFrames = int(std::lround(search.power() / dt));
        for (int k = 0; k < 30; ++k)
            g.frame(dt);
        for (int k = 0; k < 1 + chargeFrames; ++k)
            g.frame(dt, {GLFW_KEY_SPACE});
        for (double t = 0.0; t < 30.0 && g.shots.size() < 2; t += dt)
            g.frame(dt);
        ASSERT_EQ(g.shots.size(), 2u);
        ASSERT_EQ(g.shots[0].shooter, 0u);
        EXPECT_NEAR(g.shots[0].strike.x, c.strikeX, 0.1f);
        EXPECT_EQ(g.shots[1].shooter, 1u);
        EXPECT_NEAR(computer.origin().x, c.endX, 0.1f);
        EXPECT_NEAR(computer.origin().y, 0.0f, 1e-4f);
    }
}

TEST(ComputerPlayer, SpreadsItsTrialFlightsOverFrames)
{
    // Two computers of its own through the seam, a whole match: no frame
    // flies more than its share of trial shells, and a turn a few dozen.
    ComputerGame g;
    g.addStartTanks();
    g.start({});
    g.dropControl();
    ComputerPlayer::Settings settings;
    settings.flightsPerFrame = 5;
    std::vector<ComputerPlayer> players = {ComputerPlayer(0, settings), ComputerPlayer(1, settings)};
    for (ComputerPlayer& p : players)
        g.input.setComputer(p.player(), true);
    const double dt = 1.0 / 30;
    int busiest = 0;
    int inTurn = 0;
    std::vector<int> perTurn;
    while (!g.w.match->gameOver && g.gameTime < 600.0) {
        for (ComputerPlayer& p : players) {
            g.input.hold(p.player(), p.think(*g.w.match, *g.w.ground, g.w.water.get(), dt));
            busiest = std::max(busiest, p.flightsLastThink());
            inTurn += p.flightsLastThink();
        }
        const std::size_t turns = g.turnLengths.size();
        g.frame(dt);
        if (g.turnLengths.size() > turns) {
            perTurn.push_back(inTurn);
            inTurn = 0;
        }
    }
    ASSERT_TRUE(g.w.match->gameOver);
    EXPECT_EQ(busiest, settings.flightsPerFrame);
    ASSERT_GE(perTurn.size(), 2u);
    for (const int flights : perTurn) {
        EXPECT_GE(flights, 10) << "every turn searches";
        EXPECT_LE(flights, 60);
    }
}

TEST(ComputerPlayer, PlaysWholeMatchesAgainstItself)
{
    // From the start positions, at an uneven frame rate: every match ends
    // with a winner (or a draw) and every turn with a shot.
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        ComputerGame g;
        g.addStartTanks();
        ComputerPlayer::Settings settings;
        settings.seed = seed * 10;
        g.start({0, 1}, settings);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> step(1.0 / 70, 1.0 / 20);
        while (!g.w.match->gameOver && g.gameTime < 20 * 60.0)
            g.frame(step(random));
        ASSERT_TRUE(g.w.match->gameOver) << "decided within 20 minutes of game time";
        EXPECT_GE(g.turnLengths.size(), 2u);
        for (const double length : g.turnLengths)
            EXPECT_LT(length, 30.0);
        EXPECT_EQ(g.shots.size(), g.turnLengths.size()) << "one shot a turn";
        const Tank& winner = *g.w.tanks[g.w.match->current];
        const Tank& loser = *g.w.tanks[1 - g.w.match->current];
        EXPECT_LE(loser.health, 0.0);
        if (!g.w.match->drawn) {
            EXPECT_GT(winner.health, 0.0);
        }
        EXPECT_EQ(g.deepest[0], 0.0f);
        EXPECT_EQ(g.deepest[1], 0.0f);
        EXPECT_FALSE(g.leftGrid);
    }
}

TEST(ComputerPlayer, WinsAgainstAPersonWhoOnlyPasses)
{
    // The person presses C once, then holds Enter for good: it passes every
    // turn of player 1 and does nothing to the computer's.
    ComputerGame g;
    g.addStartTanks();
    g.start({});
    for (int k = 0; k < 20; ++k) // past the switch keys' first half second
        g.frame(1.0 / 30);
    g.frame(1.0 / 30, {GLFW_KEY_C});
    EXPECT_EQ(g.lines.str(), "Player 2: computer (easy)\n");
    ASSERT_TRUE(g.playUntilDecided(1.0 / 30, 10 * 60.0, Enter));
    EXPECT_FALSE(g.w.match->drawn);
    EXPECT_EQ(g.w.match->current, 1u) << "player 2 wins";
    EXPECT_DOUBLE_EQ(g.w.tanks[1]->health, 1.0);
    for (std::size_t k = 0; k < g.turnLengths.size(); k += 2)
        EXPECT_LT(g.turnLengths[k], 1.2) << "player 1's turns pass after their first second";
    for (const auto& shot : g.shots)
        EXPECT_EQ(shot.shooter, 1u);
}

TEST(ComputerPlayer, APersonsGameKeysDoNothingToItsTurn)
{
    // Every game key held at the keyboard through the computer's first turn.
    const std::set<int> everything(std::begin(GameKeyCodes), std::end(GameKeyCodes));
    ComputerGame g;
    g.addStartTanks();
    auto& computer = *g.w.tanks[0];
    const glm::mat4 hull = computer.model;
    g.start({0}, exact());
    const double dt = 1.0 / 30;
    for (double t = 0.0; t < 30.0 && g.turnLengths.empty(); t += dt)
        g.frame(dt, everything);
    ASSERT_EQ(g.turnLengths.size(), 1u) << "the turn ended by its shot";
    ASSERT_EQ(g.shots.size(), 1u);
    EXPECT_GE(g.shots[0].fired, ComputerPlayer::FireSeconds) << "Space at the keyboard did not fire";
    EXPECT_GT(g.turnLengths[0], ComputerPlayer::FireSeconds) << "nor did Enter end the turn";
    EXPECT_EQ(computer.model, hull) << "nor did W, S, A or D move the hull";
    EXPECT_LT(g.shots[0].miss(), 0.3f) << "nor did J, L, I or K spoil its aim";
}
