// The computer's three levels measured over many seeded games on the
// committed map, without GL: shots to the first hit at a still tank, duels
// of one level against another and of one level against itself. The duels
// are played at both frame steps the game runs at: 30 frames a second (a
// loaded window) and the full screen's 60.
#include "support/ComputerGame.h"

#include "game/ComputerLevel.h"
#include "game/MatchEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int MaxShots = 20;

// Shots the computer fires from `p` at the still tank there until one takes
// health from it (MaxShots + 1 when none does).
int shotsToFirstHit(const MapPosition& p, ComputerLevel level, std::uint64_t seed)
{
    ComputerGame g;
    const unsigned shooter = p.shooterIsSecond ? 1 : 0;
    g.addTanksAt(p);
    g.w.tanks[1 - shooter]->health = 100.0; // stands through every shot
    ComputerPlayer::Settings settings;
    settings.seed = seed;
    settings.skill = skillOf(level);
    g.start({shooter}, settings, level);
    int fired = 0;
    for (double t = 0.0; t < MaxShots * 60.0 && fired <= MaxShots; t += p.dt) {
        g.frame(p.dt, {GLFW_KEY_ENTER});
        for (const MatchEvent& e : g.w.match->events) {
            if (e.kind == MatchEvent::Kind::Launch)
                ++fired;
            if (e.kind == MatchEvent::Kind::Damage && e.tank != shooter)
                return fired;
        }
    }
    return MaxShots + 1;
}

double meanShotsToFirstHit(ComputerLevel level, int seedsPerPosition)
{
    int shots = 0;
    int games = 0;
    for (const MapPosition& p : MapPositions)
        for (int s = 0; s < seedsPerPosition; ++s, ++games)
            shots += shotsToFirstHit(p, level, 7919u * std::uint64_t(games) + 17u);
    return double(shots) / games;
}

// One duel from the game's start, the computer playing both tanks at these
// levels: the winner's player number (0 for player 1), or -1 for a draw or a
// match still undecided after an hour of game time. `minutes` is set to the
// game time it took.
int duel(ComputerLevel first, ComputerLevel second, std::uint64_t seed, double step, double& minutes)
{
    ComputerGame g;
    g.addStartTanks();
    ComputerPlayer::Settings settings;
    settings.seed = seed;
    g.start({}, settings);
    g.control->setComputer(0, first);
    g.control->setComputer(1, second);
    const bool decided = g.playUntilDecided(step, 3600.0);
    minutes = g.gameTime / 60.0;
    if (!decided || g.w.match->drawn)
        return -1;
    return int(g.w.match->current);
}

struct Tally {
    int wins[2] = {0, 0}; // by player
    int firstLevelWins = 0;
    int duels = 0;
    double meanMinutes = 0.0; // of game time per duel
    double longestMinutes = 0.0;
};

// `count` duels of `a` against `b`, `a` playing player 1 in the first half
// and player 2 in the second.
Tally duels(ComputerLevel a, ComputerLevel b, int count, std::uint64_t seedBase, double step)
{
    Tally t;
    for (int k = 0; k < count; ++k) {
        const bool swapped = k >= count / 2;
        double minutes = 0.0;
        const int winner = duel(swapped ? b : a, swapped ? a : b, seedBase + std::uint64_t(k), step, minutes);
        ++t.duels;
        t.meanMinutes += minutes / count;
        t.longestMinutes = std::max(t.longestMinutes, minutes);
        if (winner < 0)
            continue;
        ++t.wins[winner];
        if ((winner == 0) != swapped)
            ++t.firstLevelWins;
    }
    return t;
}

} // namespace

TEST(ComputerLevels, ShotsToTheFirstHitAtAStillTank)
{
    struct Case {
        ComputerLevel level;
        double low, high;
    };
    const Case cases[] = {{ComputerLevel::Hard, 1.0, 1.8}, {ComputerLevel::Normal, 2.0, 3.5}, {ComputerLevel::Easy, 4.0, 7.0}};
    for (const Case& c : cases) {
        const auto t0 = std::chrono::steady_clock::now();
        const double mean = meanShotsToFirstHit(c.level, 4);
        std::printf("%s: %.2f shots to the first hit (%.1f s)\n", levelName(c.level), mean,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        EXPECT_GE(mean, c.low) << levelName(c.level);
        EXPECT_LE(mean, c.high) << levelName(c.level);
    }
}

// The duels' frame step, seconds.
class ComputerDuels : public testing::TestWithParam<double> {};

INSTANTIATE_TEST_SUITE_P(FrameSteps, ComputerDuels, testing::Values(1.0 / 30, 1.0 / 60),
                         [](const testing::TestParamInfo<double>& info) {
                             return "At" + std::to_string(int(std::lround(1.0 / info.param))) + "Hz";
                         });

TEST_P(ComputerDuels, TheHigherLevelWinsMostDuels)
{
    const double step = GetParam();
    struct Case {
        ComputerLevel stronger, weaker;
    };
    for (const Case& c : {Case{ComputerLevel::Hard, ComputerLevel::Normal}, Case{ComputerLevel::Normal, ComputerLevel::Easy}}) {
        const auto t0 = std::chrono::steady_clock::now();
        const Tally t = duels(c.stronger, c.weaker, 200, 1000, step);
        std::printf("%.0f Hz: %s beats %s in %d of %d duels (%.1f s)\n", 1.0 / step, levelName(c.stronger),
                    levelName(c.weaker), t.firstLevelWins, t.duels,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        EXPECT_GE(t.firstLevelWins, 130) << levelName(c.stronger) << " against " << levelName(c.weaker);
    }
}

TEST_P(ComputerDuels, NeitherSeatIsFavoured)
{
    const double step = GetParam();
    for (const ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard}) {
        const auto t0 = std::chrono::steady_clock::now();
        const Tally t = duels(level, level, 200, 5000, step);
        std::printf("%.0f Hz: %s against itself: player 1 %d, player 2 %d of %d, %.1f min of game a duel, longest %.1f "
                    "(%.1f s)\n",
                    1.0 / step, levelName(level), t.wins[0], t.wins[1], t.duels, t.meanMinutes, t.longestMinutes,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        for (const int wins : t.wins) {
            EXPECT_GE(wins, 80) << levelName(level);
            EXPECT_LE(wins, 120) << levelName(level);
        }
    }
}
