// Long play on the real World: matches played by a seeded random player
// (driving off and around the map and into the lake, turret and gun held
// against their limits, shells of every power from 0 to long charges,
// passes, idle turns that time out, camera flights, function keys) at
// varying frame steps with rare stalls, until the target game time has been
// played. Every match must end with a winner; every matrix and health stays
// finite (but for a tank the rules sent off the grid), no frame raises a GL
// error, no shell hangs in the air, and memory stays flat. Only every
// RenderEvery-th frame is drawn, to keep it fast.
//
// ctest runs a short soak (DefaultMinutes of game time). The long one, 30
// minutes of game time (about 2 minutes on two idle cores):
//   BRIMVOLLEY_SOAK_MINUTES=30 bash scripts/with-display.sh ctest --test-dir build -V -R robust_soak_test
// BRIMVOLLEY_SOAK_SEED picks another player.
#include "HeapCount.h"
#include "support/LiveWorld.h"

#include "app/DisplayOptions.h"
#include "game/Bullet.h"
#include "game/Gun.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/Turret.h"
#include "scene/Camera.h"
#include "scene/Keys.h"
#include "scene/Scene.h"
#include "scene/WheelTrack.h"
#include "base/Finite.h"
#include "tools/support/ProcessMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <string>

namespace {

constexpr double DefaultMinutes = 3.0;
constexpr unsigned DefaultSeed = 20140627;
constexpr int RenderEvery = 20;
constexpr double MatchCapSeconds = 8 * 60.0;  // then the current tank drives until the match ends
constexpr double FinishLimitSeconds = 120.0;  // for that drive
constexpr double LongestFlightSeconds = 60.0; // a shell leaves the 16 x 12 grid long before
// Between the quarter of the run and its end, what the game holds through
// operator new may grow by this much (its floor over each stretch), and the
// resident set by the second. The GL driver's own C heap is only reported:
// llvmpipe keeps what it built for the busiest frames and textures so far,
// and over 30 minutes its floor moved by up to 18 MiB with the game's own
// heap flat to 40 KiB (heaptrack put all of it inside swrast_dri.so).
constexpr double GameHeapGrowthLimitMiB = 0.25;
constexpr double ResidentGrowthLimitMiB = 48.0;
constexpr long SampleEvery = 100; // frames
constexpr double MiB = 1024.0 * 1024.0;
constexpr double ReportEverySeconds = 30.0; // of game time

double envNumber(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    return std::strtod(text, nullptr);
}

// One held set of keys (and mouse buttons) for some game time, or until the
// shell in the air has come down.
struct Step {
    std::set<int> keys;
    std::set<int> buttons;
    double seconds = 0.0;
    int frames = 0;         // if > 0, exactly this many frames instead of seconds
    bool untilLanded = false;
    bool drawAll = false; // draw every frame of it
};

class Player {
public:
    explicit Player(unsigned seed)
        : random(seed)
    {
    }

    double frameStep()
    {
        if (chance(1.0 / 3000.0))
            return uniform(0.5, 4.0); // the machine stalled
        if (chance(0.2))
            return uniform(1.0 / 30.0, 0.1);
        return uniform(1.0 / 144.0, 1.0 / 30.0);
    }

    // Every combination of the display options that change how GL draws
    // (wire frame, texture filter, mip-maps, transparency), each drawn: the
    // driver keeps what it compiles for each state, so memory only settles
    // once all have been seen. The first match opens with this.
    void everyDisplayState(std::deque<Step>& steps)
    {
        const double wait = 0.6; // with the drawn frames, longer than the function keys' cooldown
        const int drawn = 2;
        auto press = [&](int key) {
            steps.push_back({{key}, {}, 0.0, 1, false, true});
            steps.push_back({{}, {}, wait});
            steps.push_back({{}, {}, 0.0, drawn, false, true});
        };
        steps.push_back({{}, {}, wait});
        for (int transparency = 0; transparency < 2; ++transparency) {
            for (int wireFrame = 0; wireFrame < 2; ++wireFrame) {
                for (int filter = 0; filter < 2; ++filter) {
                    for (int mipmaps = 0; mipmaps < 3; ++mipmaps)
                        press(GLFW_KEY_F5);
                    press(GLFW_KEY_F4);
                }
                press(GLFW_KEY_F3);
            }
            press(GLFW_KEY_F9);
        }
    }

    // The steps every match opens with, so that each one sees the extremes:
    // the gun against both limits, the turret all the way round, a shell of
    // power 0 and a charge held for 20 s.
    void opening(std::deque<Step>& steps)
    {
        steps.push_back({{GLFW_KEY_I}, {}, 2.0});
        steps.push_back({{GLFW_KEY_K}, {}, 2.0});
        steps.push_back({{GLFW_KEY_J}, {}, 8.0});
        fire(steps, 0.0); // power 0: released the frame after the press
        steps.push_back({{}, {}, 0.0, 2});
        fire(steps, 20.0);
    }

    void next(std::deque<Step>& steps)
    {
        const int action = std::uniform_int_distribution<int>(0, 11)(random);
        switch (action) {
        case 0: // drive, maybe turning
        case 1: {
            std::set<int> keys{chance(0.7) ? GLFW_KEY_W : GLFW_KEY_S};
            if (chance(0.5))
                keys.insert(chance(0.5) ? GLFW_KEY_A : GLFW_KEY_D);
            steps.push_back({keys, {}, uniform(0.1, 6.0)});
            break;
        }
        case 2:
            steps.push_back({{chance(0.5) ? GLFW_KEY_A : GLFW_KEY_D}, {}, uniform(0.1, 3.0)});
            break;
        case 3:
            steps.push_back({{chance(0.5) ? GLFW_KEY_J : GLFW_KEY_L}, {}, uniform(0.1, 8.0)});
            break;
        case 4:
            steps.push_back({{chance(0.5) ? GLFW_KEY_I : GLFW_KEY_K}, {}, uniform(0.1, 3.0)});
            break;
        case 5: // fire: no charge, a short one or a long one
        case 6: {
            const double kind = uniform(0.0, 1.0);
            fire(steps, kind < 0.15 ? 0.0 : kind < 0.8 ? uniform(0.05, 1.5) : uniform(5.0, 30.0));
            break;
        }
        case 7: // pass (Enter counts only once the turn is a second old)
            steps.push_back({{GLFW_KEY_ENTER}, {}, uniform(0.1, 1.5)});
            break;
        case 8: // idle, sometimes long enough for the turn to time out
            steps.push_back({{}, {}, chance(0.2) ? uniform(55.0, 70.0) : uniform(0.5, 5.0)});
            break;
        case 9: { // camera keys
            static const int keys[] = {GLFW_KEY_UP, GLFW_KEY_DOWN, GLFW_KEY_LEFT, GLFW_KEY_RIGHT, GLFW_KEY_1,
                                       GLFW_KEY_2};
            steps.push_back({{keys[std::uniform_int_distribution<int>(0, 5)(random)]}, {}, uniform(0.1, 1.0)});
            break;
        }
        case 10: { // a mouse drag with the camera
            static const int buttons[] = {GLFW_MOUSE_BUTTON_LEFT, GLFW_MOUSE_BUTTON_MIDDLE,
                                          GLFW_MOUSE_BUTTON_RIGHT};
            steps.push_back({{}, {buttons[std::uniform_int_distribution<int>(0, 2)(random)]}, uniform(0.05, 0.5)});
            break;
        }
        default: { // a function key, held for one frame (F2's readout sets titles)
            // Not F3: with wire frame left on, llvmpipe's line rasteriser keeps
            // growing its bins to whatever the busiest frame so far needed
            // (heaptrack: all inside swrast_dri.so, under the depth pass's
            // draws), so the heap would creep for reasons outside the game.
            // The opening of the first match draws every state with it.
            static const int keys[] = {GLFW_KEY_F1, GLFW_KEY_F2, GLFW_KEY_F4, GLFW_KEY_F5,
                                       GLFW_KEY_F6, GLFW_KEY_F7, GLFW_KEY_F8, GLFW_KEY_F9};
            steps.push_back({{keys[std::uniform_int_distribution<int>(0, 7)(random)]}, {}, 0.0, 1});
            break;
        }
        }
    }

    // A cursor that wanders around the window centre.
    double cursorOffset() { return uniform(-40.0, 40.0); }

private:
    void fire(std::deque<Step>& steps, double charge)
    {
        if (charge <= 0.0)
            steps.push_back({{GLFW_KEY_SPACE}, {}, 0.0, 1});
        else
            steps.push_back({{GLFW_KEY_SPACE}, {}, charge});
        steps.push_back({{}, {}, 0.0, 0, true});
    }

    bool chance(double p) { return std::bernoulli_distribution(p)(random); }
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }

    std::mt19937 random;
};

struct Tally {
    double gameSeconds = 0.0;
    long frames = 0;
    long drawnFrames = 0;
    int matches = 0;
    int shots = 0;
    int powerlessShots = 0;
    int longCharges = 0; // 5 s or more
    int passes = 0;
    int drowningFrames = 0;
    int drownedTanks = 0;
    int offGridTanks = 0;
    int timeouts = 0;
    int forcedFinishes = 0;
    double longestFlight = 0.0;
};

// Memory over a stretch of the run: the lowest heap figures seen (caches
// fill and empty again above them; a leak lifts them) and the resident set
// size of the first and the last sample.
struct MemoryWindow {
    std::size_t gameFloor = 0; // newHeldBytes
    std::size_t heldFloor = 0; // heldBytes, the driver's heap included
    std::size_t firstResident = 0;
    std::size_t lastResident = 0;
    int samples = 0;

    void sample()
    {
        const std::size_t held = heldBytes();
        heldFloor = samples == 0 ? held : std::min(heldFloor, held);
        const std::size_t game = newHeldBytes();
        gameFloor = samples == 0 ? game : std::min(gameFloor, game);
        lastResident = residentBytes();
        firstResident = samples == 0 ? lastResident : firstResident;
        ++samples;
    }
};

bool offGrid(const Tank& tank) { return std::isinf(tank.origin().z); }

// Everything that must hold after any frame.
void expectSound(const LiveWorld& w, const Tally& tally)
{
    const World& world = w.world;
    for (const Tank* tank : {&world.firstTank(), &world.secondTank()}) {
        ASSERT_TRUE(std::isfinite(tank->health)) << "frame " << tally.frames;
        if (offGrid(*tank))
            continue;
        ASSERT_TRUE(allFinite(tank->model)) << "frame " << tally.frames;
        ASSERT_TRUE(allFinite(tank->turret->model)) << "frame " << tally.frames;
        ASSERT_TRUE(allFinite(tank->gun->model)) << "frame " << tally.frames;
        ASSERT_TRUE(allFinite(tank->muzzleMatrix())) << "frame " << tally.frames;
    }
    const Bullet* shell = world.match().shell.get();
    if (shell != nullptr && !offGrid(*world.match().tanks[world.match().current])) {
        ASSERT_TRUE(allFinite(shell->model)) << "frame " << tally.frames;
    }
    const Camera& camera = *world.scene().getCamera();
    ASSERT_TRUE(allFinite(camera.view)) << "frame " << tally.frames;
    ASSERT_TRUE(allFinite(camera.projection)) << "frame " << tally.frames;
    const WheelTrack& marks = world.wheelTrack();
    for (unsigned j = 0; j < marks.liveCount; ++j)
        ASSERT_TRUE(std::isfinite(marks.instances[j].x) && std::isfinite(marks.instances[j].z)
                    && marks.instances[j].w > 0.0f)
            << "frame " << tally.frames;
    ASSERT_EQ(w.firstGlError, 0u) << "first GL error in frame " << w.firstGlErrorFrame;
}

} // namespace

TEST(Soak, MatchesPlayedForTheTargetGameTimeStaySoundAndFlat)
{
    const double targetSeconds = 60.0 * envNumber("BRIMVOLLEY_SOAK_MINUTES", DefaultMinutes);
    const unsigned seed = static_cast<unsigned>(envNumber("BRIMVOLLEY_SOAK_SEED", DefaultSeed));
    Player player(seed);
    Tally tally;
    MemoryWindow start, quarter, end; // [0, 1/8), [1/4, 3/8), [7/8, end] of the target game time
    double nextReport = 0.0;
    std::size_t peakAtStart = 0;

    while (tally.gameSeconds < targetSeconds) {
        auto w = std::make_unique<LiveWorld>();
        World& world = w->world;
        Match& match = world.match();
        ++tally.matches;
        std::deque<Step> steps;
        if (tally.matches == 1)
            player.everyDisplayState(steps);
        player.opening(steps);
        double matchSeconds = 0.0;
        double flight = 0.0;
        bool finishing = false;
        double finishingSeconds = 0.0;

        while (!match.gameOver) {
            if (!finishing && matchSeconds > MatchCapSeconds) {
                // Long enough: the current tank drives straight on until it
                // leaves the grid or drowns, which decides the match.
                finishing = true;
                ++tally.forcedFinishes;
                steps.clear();
            }
            if (finishing)
                steps.assign(1, Step{{GLFW_KEY_W}, {}, 1.0});
            while (steps.empty() || (steps.front().untilLanded ? !match.shell : steps.front().frames == 0
                                                                      && steps.front().seconds <= 0.0)) {
                if (!steps.empty())
                    steps.pop_front();
                if (steps.empty())
                    player.next(steps);
            }
            Step& step = steps.front();
            w->input.keys = step.keys;
            w->input.buttons = step.buttons;
            w->input.cursorX = 400.0 + player.cursorOffset();
            w->input.cursorY = 300.0 + player.cursorOffset();

            const double dt = player.frameStep();
            const std::shared_ptr<Bullet> shellBefore = match.shell; // kept alive to see how it left
            const bool hadShell = shellBefore != nullptr;
            const bool hadLaunched = hadShell && shellBefore->launched;
            const unsigned turn = match.current;
            const double healthBefore[2] = {world.firstTank().health, world.secondTank().health};
            const bool offBefore[2] = {offGrid(world.firstTank()), offGrid(world.secondTank())};
            const double timerBefore = match.timer;

            const bool draw = step.drawAll || tally.frames % RenderEvery == 0;
            w->frame(dt, draw);
            ++tally.frames;
            tally.drawnFrames += draw ? 1 : 0;
            tally.gameSeconds += dt;
            matchSeconds += dt;
            if (finishing)
                finishingSeconds += dt;
            if (step.frames > 0)
                --step.frames;
            else
                step.seconds -= dt;

            // What happened in this frame.
            if (!hadShell && match.shell) {
                ++tally.shots;
                flight = 0.0;
            }
            if (hadShell && !hadLaunched && shellBefore->launched) { // launched in this frame
                tally.powerlessShots += shellBefore->flight.power == 0.0 ? 1 : 0;
                tally.longCharges += shellBefore->flight.power >= 5.0 ? 1 : 0;
            }
            if (match.shell && match.shell->launched) {
                flight += dt;
                tally.longestFlight = std::max(tally.longestFlight, flight);
                ASSERT_LT(flight, LongestFlightSeconds) << "a shell hangs in the air, frame " << tally.frames;
            }
            const bool struck = hadLaunched && !match.shell;
            const Tank* tanks[2] = {&world.firstTank(), &world.secondTank()};
            for (int k = 0; k < 2; ++k) {
                if (!struck && !hadShell && tanks[k]->health < healthBefore[k] && !offGrid(*tanks[k])) {
                    ++tally.drowningFrames;
                    tally.drownedTanks += healthBefore[k] > 0.0 && tanks[k]->health <= 0.0 ? 1 : 0;
                }
                tally.offGridTanks += !offBefore[k] && offGrid(*tanks[k]) ? 1 : 0;
            }
            if (match.current != turn && !hadShell) {
                if (step.keys.count(GLFW_KEY_ENTER) != 0 && timerBefore + dt <= Match::TurnSeconds)
                    ++tally.passes;
                else if (timerBefore + dt > Match::TurnSeconds && timerBefore < Match::TurnSeconds)
                    ++tally.timeouts;
            }

            expectSound(*w, tally);
            if (testing::Test::HasFatalFailure())
                return;
            ASSERT_LT(finishingSeconds, FinishLimitSeconds) << "driving on did not end the match";

            if (tally.frames % SampleEvery == 0) {
                const double part = tally.gameSeconds / targetSeconds;
                MemoryWindow* window = part < 0.125 ? &start : part >= 0.25 && part < 0.375 ? &quarter
                                                                  : part >= 0.875           ? &end
                                                                                            : nullptr;
                if (window != nullptr)
                    window->sample();
                if (part < 0.125)
                    peakAtStart = peakResidentBytes();
            }
            if (tally.gameSeconds >= nextReport) {
                nextReport += ReportEverySeconds;
                std::cout << "soak: " << tally.gameSeconds / 60.0 << " min, resident " << residentBytes() / MiB
                          << " MiB, held " << heldBytes() / MiB << " MiB, new " << newHeldBytes() / MiB << std::endl;
            }
        }

        // Decided: the winner is alive, or everybody died at once.
        const Tank& winner = *match.tanks[match.current];
        unsigned alive = 0;
        for (const auto& tank : match.tanks)
            alive += tank->health > 0.0 ? 1 : 0;
        EXPECT_LE(alive, 1u);
        if (alive == 1) {
            EXPECT_GT(winner.health, 0.0) << "match " << tally.matches;
        }
    }

    std::cout << "soak: seed " << seed << ", " << tally.gameSeconds / 60.0 << " min of game time, " << tally.frames
              << " frames (" << tally.drawnFrames << " drawn), " << tally.matches << " matches ("
              << tally.forcedFinishes << " ended by driving on)\n"
              << "soak: " << tally.shots << " shots (" << tally.powerlessShots << " without power, "
              << tally.longCharges << " charged 5 s or more, longest flight " << tally.longestFlight << " s), "
              << tally.passes << " passes, " << tally.timeouts << " timeouts, " << tally.drowningFrames
              << " drowning frames, " << tally.drownedTanks << " drowned, " << tally.offGridTanks
              << " off the grid\n"
              << "soak: resident " << start.firstResident / MiB << " MiB at start (peak " << peakAtStart / MiB
              << "), " << quarter.firstResident / MiB << " at a quarter, " << end.lastResident / MiB
              << " at the end (peak " << peakResidentBytes() / MiB << "); game heap floor "
              << start.gameFloor / MiB << " / " << quarter.gameFloor / MiB << " / " << end.gameFloor / MiB
              << " MiB; whole heap floor " << start.heldFloor / MiB << " / " << quarter.heldFloor / MiB << " / "
              << end.heldFloor / MiB << " MiB" << std::endl;

    ASSERT_GT(quarter.samples, 0);
    ASSERT_GT(end.samples, 0);
    EXPECT_LT((double(end.gameFloor) - double(quarter.gameFloor)) / MiB, GameHeapGrowthLimitMiB)
        << "the game's heap grew between a quarter of the run and its end";
    if (residentSizeFollowsHeap()) {
        EXPECT_LT((double(end.lastResident) - double(quarter.firstResident)) / MiB, ResidentGrowthLimitMiB)
            << "the resident set grew between a quarter of the run and its end";
    }
    EXPECT_GE(tally.gameSeconds, targetSeconds);
    EXPECT_GE(tally.powerlessShots, tally.matches) << "each match opens with a shell of power 0";
    EXPECT_GE(tally.longCharges, tally.matches) << "and with a charge of 20 s";
}
