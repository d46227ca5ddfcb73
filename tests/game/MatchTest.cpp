/*
 * Builds small worlds with flat ground and water, plays scripted key presses through the match
 * frame by frame and compares the outcome with numbers worked out by hand. Most cases are rows of
 * one table: a row builds the map and tanks, the match starts, the steps run in order, and one
 * loop checks turn changes, the deciding frame and health before the row's own extra checks.
 * Frames count from 1 across a whole script. The tests after the table call the match directly for
 * what a key script cannot reach, such as a position that is not a number.
 */
#include "support/GameWorld.h"

#include "game/Bullet.h"
#include "scene/Keys.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// 100 x 60 samples at 0.1: x from -5 to 4.9, y from -3 to 2.9.
constexpr unsigned MapColumns = 100;
constexpr unsigned MapRows = 60;

// Ground and water become two scene objects on equal grids, which is the 2u in the later object
// counts. The tanks do not follow from these heights: each case places them itself, so depth under
// water is waterHeight minus the tank's own z.
void flatMap(GameWorld& w, float groundHeight, float waterHeight)
{
    w.setGround(makeFlatTerrain(&w.scene, MapColumns, MapRows, groundHeight));
    w.setWater(makeFlatTerrain(&w.scene, MapColumns, MapRows, waterHeight));
}

// Dry ground at 0.5 with the water below it.
void dryMap(GameWorld& w) { flatMap(w, 0.5f, 0.0f); }

// Ground far above the tanks (which stand at z 0 to 0.5): every shell is
// below it already at the muzzle and strikes in the frame it is launched.
void buriedMap(GameWorld& w) { flatMap(w, 5.0f, -1.0f); }

// Column 3 of the matrix is the translation. The result is a snapshot: changing the tank's gun or
// model afterwards moves the muzzle but not this point.
glm::vec3 muzzleOf(const Tank& tank) { return glm::vec3(tank.muzzleMatrix()[3]); }

// Holds the same keys down for `frames` frames of `dt` seconds each. Steps of 0.125 or 0.5 are
// exact in binary, so their sums hit limits such as 1.0 and 60.0 without rounding.
struct Step {
    std::set<int> keys;
    int frames;
    double dt;
};

using TurnChanges = std::vector<GameWorld::TurnChange>;

// One row of the table. The steps in `script` share one running frame count, so a turn change in
// the second step is numbered on from the first.
struct Scenario {
    const char* name;
    std::function<void(GameWorld&)> build; // map and tanks; the first tank starts
    std::vector<Step> script;
    // Pairs of frame number and new index. With Enter held at 0.5 s a frame the timer reads 0.5,
    // 1.0, 1.5, and only the last is more than 1 s, so the first entry is {3, 1} and the next pass
    // comes three frames later.
    TurnChanges turnChanges;     // every change of `current`
    int decidedAt;               // frame that set gameOver, 0 for never
    std::vector<double> health;  // per tank at the end; empty: checked by `extra`
    std::function<void(GameWorld&)> extra;
};

const std::set<int> Enter = {GLFW_KEY_ENTER};
const std::set<int> Space = {GLFW_KEY_SPACE};
const std::set<int> None = {};

// The two tanks face each other: a yaw of 0 points the gun along -x, so the one at x = -3 is
// turned by 180 degrees. They stand 6 units apart, far outside the 1 unit a strike reaches.
void twoDryTanks(GameWorld& w)
{
    dryMap(w);
    w.addTank({-3.0f, 0.0f, 0.5f}, 180.0f);
    w.addTank({3.0f, 0.0f, 0.5f});
}

// Press Space for two frames (a shell with some power), release for one
// (launch; in a buried map also the strike), then one frame for the turn to end.
const std::vector<Step> ShootBuried = {{Space, 2, 0.1}, {None, 1, 0.1}, {None, 1, 0.1}};

// Takes `a` by value, so the appended steps go into a copy and a shared script such as ShootBuried
// stays unchanged.
std::vector<Step> concat(std::vector<Step> a, const std::vector<Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The table is built at the first call, when the key sets and scripts above are already
// initialised, and the returned reference stays valid for the rest of the run.
const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> table = {
        {"Enter does nothing in the first second, then passes the turn at once",
         twoDryTanks,
         {{Enter, 9, 0.125}}, // 8 frames reach exactly 1.0 s, which is not more than 1 s
         {{9, 1}},
         0,
         {1.0, 1.0},
         [](GameWorld& w) {
             EXPECT_FALSE(w.tanks[0]->active);
             EXPECT_TRUE(w.tanks[1]->active);
             // Frame 9 brings the timer to 1.125 s, and passing the turn sets it back to zero
             // within that same frame.
             EXPECT_EQ(w.match->timer, 0.0);
         }},
        {"the turn lasts exactly 60 s without passing",
         twoDryTanks,
         {{None, 120, 0.5}},
         {},
         0,
         {1.0, 1.0},
         [](GameWorld& w) {
             EXPECT_EQ(w.match->timer, 60.0);
             EXPECT_TRUE(w.tanks[0]->active);
         }},
        {"the turn passes once the timer exceeds 60 s", twoDryTanks, {{None, 121, 0.5}}, {{121, 1}}, 0, {1.0, 1.0}, {}},
        {"two tanks alternate 0, 1, 0, 1, 0",
         twoDryTanks,
         {{Enter, 12, 0.5}},
         {{3, 1}, {6, 0}, {9, 1}, {12, 0}},
         0,
         {1.0, 1.0},
         {}},
        {"three tanks with the middle one destroyed go 0, 2, 0, 2, 0",
         [](GameWorld& w) {
             dryMap(w);
             w.addTank({-3.0f, 0.0f, 0.5f});
             // Wrecked before the match starts, so this tests the choice of the next tank alone,
             // with no strike or drowning involved.
             w.addTank({0.0f, 0.0f, 0.5f})->health = 0.0;
             w.addTank({3.0f, 0.0f, 0.5f});
         },
         {{Enter, 12, 0.5}},
         {{3, 2}, {6, 0}, {9, 2}, {12, 0}},
         0,
         {1.0, 0.0, 1.0},
         [](GameWorld& w) { EXPECT_FALSE(w.tanks[1]->active); }},
        {"a strike costs 1 - distance within 1 unit: at 0.6, 1.0 and 0",
         [](GameWorld& w) {
             buriedMap(w);
             // Taken from the first tank before the others exist, because their places are
             // measured from it. Damages are 0.4 at 0.6, 0 at 1.0 and 1 at 0; the shooter's own
             // origin is more than 1 unit from its muzzle and loses nothing.
             const glm::vec3 blast = muzzleOf(*w.addTank({0.0f, 0.0f, 0.5f}));
             w.addTank(blast + glm::vec3(0.6f, 0.0f, 0.0f));
             w.addTank(blast + glm::vec3(1.0f, 0.0f, 0.0f));
             w.addTank(blast);
         },
         ShootBuried,
         {{4, 1}}, // the tank at distance 0 is skipped later, not this time
         0,
         {1.0, 0.6, 1.0, 0.0},
         [](GameWorld& w) {
             // Space is down in frames 1 and 2, the release in frame 3 launches and strikes, and
             // the turn passes one frame later.
             EXPECT_EQ(w.strikeFrame, 3);
             EXPECT_EQ(w.match->shell, nullptr);
             EXPECT_EQ(w.scene.objectCount(), 2u + 4u) << "the shell left the scene";
             EXPECT_TRUE(w.tanks[1]->active);
         }},
        {"the firing tank is hurt by its own shell",
         [](GameWorld& w) {
             buriedMap(w);
             auto shooter = w.addTank({0.0f, 0.0f, 0.5f});
             // The barrel mounted so that the muzzle sits 0.5 ahead of the hull's origin.
             shooter->gun->model = glm::translate(glm::mat4(1.0f), glm::vec3(1.2f, -0.9f, 0.0f));
             // Out of reach of the strike, so the damage of 1 - 0.5 falls on the shooter alone.
             w.addTank({3.0f, 0.0f, 0.5f});
         },
         ShootBuried,
         {{4, 1}},
         0,
         {0.5, 1.0},
         {}},
        {"destroying the last other tank decides the match for the firing tank",
         [](GameWorld& w) {
             buriedMap(w);
             auto other = w.addTank({0.0f, 0.0f, 0.5f});
             auto shooter = w.addTank({2.0f, 0.0f, 0.5f});
             // Puts the other tank's origin on the shooter's muzzle and keeps its rotation: the
             // mat3 drops the old translation. The shooter has to exist first, while the other
             // tank has to be added first to keep index 0, which is why it is moved afterwards.
             // Enter passes the turn in frame 3, the strike falls in frame 6 and the match is
             // decided in frame 7.
             other->model = glm::translate(glm::mat4(1.0f), muzzleOf(*shooter)) * glm::mat4(glm::mat3(other->model));
         },
         concat({{Enter, 3, 0.5}}, ShootBuried),
         {{3, 1}},
         7,
         {0.0, 1.0},
         [](GameWorld& w) {
             EXPECT_EQ(w.match->current, 1u);
             EXPECT_FALSE(w.tanks[1]->active);
         }},
        {"everyone destroyed at once: a draw, current unchanged",
         [](GameWorld& w) {
             buriedMap(w);
             w.addTank({0.0f, 0.0f, 0.0f});
             // The second tank fires, so `current` is 1 when nobody is left, and a reset to 0
             // would show.
             auto shooter = w.addTank({0.0f, 0.0f, 0.0f});
             // Muzzle exactly at the shooter's own origin, where the other tank stands too.
             shooter->gun->model = glm::translate(glm::mat4(1.0f), glm::vec3(1.7f, -0.9f, 0.0f));
         },
         concat({{Enter, 3, 0.5}}, ShootBuried),
         {{3, 1}},
         7,
         {0.0, 0.0},
         [](GameWorld& w) {
             EXPECT_TRUE(w.match->drawn);
             EXPECT_EQ(w.match->current, 1u);
             EXPECT_FALSE(w.tanks[0]->active);
             EXPECT_FALSE(w.tanks[1]->active);
         }},
        {"0.2 under water costs 1.0 per second",
         [](GameWorld& w) {
             // Both tanks stand 0.2 deep, but only the one whose turn it is loses health: 4 frames
             // of 0.125 s are 0.5 s and cost 0.5.
             flatMap(w, 0.0f, 0.2f);
             w.addTank({-3.0f, 0.0f, 0.0f});
             w.addTank({3.0f, 0.0f, 0.0f});
         },
         {{None, 4, 0.125}},
         {},
         0,
         {0.5, 1.0},
         {}},
        {"drowning ends the turn in the frame health reaches 0",
         [](GameWorld& w) {
             // At 1.0 per second the eighth frame of 0.125 s takes the last of the health, and the
             // turn change and the decision carry that same frame number.
             flatMap(w, 0.0f, 0.2f);
             w.addTank({-3.0f, 0.0f, 0.0f});
             w.addTank({3.0f, 0.0f, 0.0f});
         },
         {{None, 7, 0.125}, {None, 1, 0.125}},
         {{8, 1}},
         8,
         {0.0, 1.0},
         [](GameWorld& w) { EXPECT_LE(w.tanks[0]->health, 0.0); }},
        {"standing exactly at the water surface costs nothing",
         [](GameWorld& w) {
             // The ground lies 0.5 lower, so the tank is level with the water and its depth is
             // exactly 0.
             flatMap(w, 0.0f, 0.5f);
             w.addTank({-3.0f, 0.0f, 0.5f});
             w.addTank({3.0f, 0.0f, 0.5f});
         },
         {{None, 16, 0.125}},
         {},
         0,
         {1.0, 1.0},
         {}},
        {"where the water grid ends there is no water; inside it a tank drowns",
         [](GameWorld& w) {
             w.setGround(makeFlatTerrain(&w.scene, MapColumns, MapRows, 0.0f));
             // Enter gives the second tank the turn in frame 9. At 0.3 deep it loses 1.5 per
             // second, or 0.1875 a frame: after five frames 0.0625 is left, after the sixth
             // -0.125. Health is not clamped at zero.
             w.setWater(makeFlatTerrain(&w.scene, 20, 20, 0.8f)); // x and y from -1 to 0.9
             w.addTank({-3.0f, 0.0f, 0.5f});                    // beside the water
             w.addTank({0.0f, 0.0f, 0.5f});                     // 0.3 under it
         },
         {{Enter, 9, 0.125}, {None, 6, 0.125}},
         {{9, 1}, {15, 0}},
         15,
         {1.0, -0.125},
         {}},
        {"a tank driven off the ground grid is destroyed",
         [](GameWorld& w) {
             w.setGround(makeFlatTerrain(&w.scene, 8, 8, 0.5f)); // x from -0.4 to 0.3
             w.setWater(makeFlatTerrain(&w.scene, 8, 8, 0.0f));
             // Only 0.05 from the grid's edge, so one frame of driving along -x takes it off. The
             // match looks before the scene moves the tank, so the loss shows in frame 2.
             w.addTank({-0.35f, 0.0f, 0.5f});
             // Off the grid from the start, yet it keeps its health, since it is not the tank
             // whose turn it is.
             w.addTank({3.0f, 0.0f, 0.5f});
         },
         {{{GLFW_KEY_W}, 1, 0.1}, {None, 1, 0.1}},
         {{2, 1}},
         2,
         {-1.0, 1.0},
         {}},
        {"a shell leaving the ground grid strikes at once where it left",
         [](GameWorld& w) {
             w.setGround(makeFlatTerrain(&w.scene, 40, 40, 0.5f)); // x from -2 to 1.9
             w.setWater(makeFlatTerrain(&w.scene, 40, 40, 0.0f));
             w.addTank({0.0f, 0.0f, 0.5f}); // muzzle at x = -1.7, shell flying towards -x
             // At z = 1.4 this tank is near the shell's height and about 0.43 from the blast; the
             // next one is more than 1 unit away. Both stand off the ground grid, so the script
             // stops in frame 13, as soon as this tank gets the turn.
             w.addTank({-2.5f, 0.0f, 1.4f});
             w.addTank({-3.3f, 0.0f, 1.4f});
         },
         // Launched in frame 9 at x = -1.7; after frame 11 it stands at -2.075.
         {{Space, 8, 0.125}, {None, 5, 0.125}},
         {{13, 1}},
         0,
         {},
         [](GameWorld& w) {
             EXPECT_EQ(w.strikeFrame, 12);
             const glm::vec3 blast = w.lastShellPosition;
             EXPECT_LT(blast.x, -2.0f);
             EXPECT_GT(blast.x, -2.2f);
             EXPECT_DOUBLE_EQ(w.tanks[0]->health, 1.0);
             // Health 1 minus a damage of 1 - distance.
             EXPECT_NEAR(w.tanks[1]->health, glm::length(w.tanks[1]->origin() - blast), 1e-6);
             EXPECT_LT(w.tanks[1]->health, 0.6);
             EXPECT_DOUBLE_EQ(w.tanks[2]->health, 1.0);
         }},
        {"Space in the frame the turn passes fires from the new tank at once",
         twoDryTanks,
         {{Enter, 2, 0.5}, {{GLFW_KEY_ENTER, GLFW_KEY_SPACE}, 1, 0.5}},
         {{3, 1}},
         0,
         {1.0, 1.0},
         [](GameWorld& w) {
             // A failed ASSERT here leaves only this lambda, which is enough to keep the lines
             // below from dereferencing a null shell.
             ASSERT_NE(w.match->shell, nullptr);
             EXPECT_FALSE(w.match->shell->launched);
             EXPECT_EQ(w.match->shell->flight.start, w.tanks[1]->muzzleMatrix()[3]);
             EXPECT_FALSE(w.tanks[0]->active);
             EXPECT_FALSE(w.tanks[1]->active) << "a tank that fired stops reacting";
         }},
        {"holding Space 1.5 s charges 1.5; the release launches into the scene",
         twoDryTanks,
         {{Space, 13, 0.125}, {None, 1, 0.125}}, // the press frame itself adds nothing
         {},
         0,
         {1.0, 1.0},
         [](GameWorld& w) {
             ASSERT_NE(w.match->shell, nullptr);
             EXPECT_TRUE(w.match->shell->launched);
             // Frame 1 loads the shell and the next 12 frames add 0.125 each, an exact sum, so
             // plain equality holds.
             EXPECT_EQ(w.match->shell->flight.power, 1.5);
             // Launching appends the shell to the scene, so its slot is the last index.
             EXPECT_EQ(w.match->shellSlot, w.scene.objectCount() - 1);
             EXPECT_EQ(w.scene.getObject(w.match->shellSlot), w.match->shell);
             EXPECT_TRUE(w.shellSeen);
         }},
        {"a shell released at once (no power) strikes where it stands",
         [](GameWorld& w) {
             dryMap(w);
             const glm::vec3 muzzle = muzzleOf(*w.addTank({0.0f, 0.0f, 0.5f}));
             // Stands at distance 0 from the strike and is destroyed, so the turn skips it and
             // goes to the third tank, which also keeps the match undecided.
             w.addTank(muzzle);
             w.addTank({3.0f, 0.0f, 0.5f});
         },
         {{Space, 1, 0.1}, {None, 2, 0.1}},
         {{3, 2}},
         0,
         {1.0, 0.0, 1.0},
         [](GameWorld& w) {
             EXPECT_EQ(w.strikeFrame, 2);
             EXPECT_EQ(w.match->shell, nullptr);
             EXPECT_EQ(w.scene.objectCount(), 2u + 3u);
         }},
    };
    return table;
}

} // namespace

// Each row gets a fresh world, so no state carries over. EXPECT failures let the remaining rows
// run and SCOPED_TRACE names the row; the ASSERT on the number of tanks ends the whole test.
TEST(MatchScenarios, TableRunFrameByFrame)
{
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        GameWorld w;
        s.build(w);
        // Comes after build, because the match makes the first tank already added the active one.
        w.startMatch();
        for (const Step& step : s.script)
            w.frames(step.frames, step.dt, step.keys);

        EXPECT_EQ(w.turnChanges, s.turnChanges);
        EXPECT_EQ(w.decidedAtFrame, s.decidedAt);
        EXPECT_EQ(w.match->gameOver, s.decidedAt != 0);
        // A decided match is a draw exactly when no tank survived.
        const bool anyAlive = std::any_of(w.tanks.begin(), w.tanks.end(), [](const auto& t) { return t->health > 0.0; });
        // An undecided match must not be marked drawn, even if all its tanks were wrecked.
        EXPECT_EQ(w.match->drawn, w.match->gameOver && !anyAlive);
        if (!s.health.empty()) {
            ASSERT_EQ(s.health.size(), w.tanks.size());
            for (std::size_t i = 0; i < w.tanks.size(); ++i)
                EXPECT_NEAR(w.tanks[i]->health, s.health[i], 1e-6) << "tank " << i;
        }
        // An empty std::function tests as false, and calling it would throw.
        if (s.extra)
            s.extra(w);
    }
}

TEST(Match, AddTankRefusesOtherSceneObjects)
{
    GameWorld w;
    dryMap(w);
    // A separate match with no ground or water is enough here, since no frame is run on it.
    Match match(&w.scene, nullptr, nullptr);
    match.addTank(makeTank(&w.scene, {0.0f, 0.0f, 0.5f}));
    try {
        match.addTank(std::make_shared<SceneObject>(&w.scene, nullptr, nullptr, glm::mat4(1.0f), 0));
        // Reached only when addTank returns normally; an exception of another type also fails the
        // test, as nothing here catches it.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "SceneObject is not a Tank");
    }
    // The refused object must not stay behind in the list.
    EXPECT_EQ(match.tanks.size(), 1u);
}

TEST(Match, ShellAtAPositionThatIsNotANumberStrikes)
{
    GameWorld w;
    twoDryTanks(w);
    w.startMatch();
    w.frames(1, 0.1, Space);
    // Column 3 is the shell's position. The shell is loaded but not yet launched, so the next
    // frame releases it from here.
    w.match->shell->flight.model[3] = glm::vec4(std::nanf(""), 0.0f, 1.0f, 1.0f);
    // Without power the shell would strike for that reason alone; a power of 1 leaves the position
    // as the only cause.
    w.match->shell->flight.power = 1.0;
    w.frames(1, 0.1, None);
    EXPECT_EQ(w.strikeFrame, 2);
    // The distance to such a point is not a number either. If it got into the damage, health would
    // become NaN and compare unequal to 1.0.
    EXPECT_EQ(w.tanks[0]->health, 1.0);
    EXPECT_EQ(w.tanks[1]->health, 1.0);
}

TEST(Match, ADecidedMatchStandsWhateverFollows)
{
    struct Case {
        const char* what;
        std::function<void(GameWorld&)> after; // runs frames once the match is decided
    };
    const Case cases[] = {
        {"the fire key held and let go", [](GameWorld& w) {
             w.frames(5, 0.1, Space);
             w.frames(5, 0.1, None);
         }},
        {"Enter held for seconds", [](GameWorld& w) { w.frames(40, 0.1, Enter); }},
        {"the survivor standing deep in the water",
         [](GameWorld& w) {
             // Places the first tank upright at z = -0.5, half a unit below the water at 0. At the
             // drowning rate of a running match, 3 s there would cost far more than its full
             // health.
             w.tanks[0]->model = glm::translate(glm::mat4(1.0f), glm::vec3(-3.0f, 0.0f, -0.5f)) *
                                 glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
             w.frames(30, 0.1, None);
         }},
        {"more than a turn's time", [](GameWorld& w) { w.frames(70, 1.0, None); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld w;
        twoDryTanks(w);
        w.tanks[1]->health = 0.0; // wrecked: the first pass of the turn decides
        w.startMatch();
        // Twelve frames of 0.1 s bring the timer past the 1 s before which Enter is ignored. The
        // pass finds no other living tank, so `current` stays 0.
        w.frames(12, 0.1, Enter);
        ASSERT_TRUE(w.match->gameOver);
        ASSERT_FALSE(w.match->drawn);
        ASSERT_EQ(w.match->current, 0u);
        // Both values are read after the decision, so any later change comes from the case's own
        // frames.
        const double timer = w.match->timer;
        const unsigned objects = w.scene.objectCount();

        c.after(w);
        EXPECT_TRUE(w.match->gameOver);
        EXPECT_FALSE(w.match->drawn);
        EXPECT_EQ(w.match->current, 0u);
        EXPECT_EQ(w.match->timer, timer);
        EXPECT_EQ(w.tanks[0]->health, 1.0);
        EXPECT_EQ(w.match->shell, nullptr);
        EXPECT_EQ(w.scene.objectCount(), objects);
        EXPECT_FALSE(w.tanks[0]->active) << "no tank answers to the keys";
        // Covers the deciding pass as well as the frames after it.
        EXPECT_TRUE(w.turnChanges.empty()) << "the winner keeps the turn";
    }
}

TEST(Match, StartMakesOnlyTheFirstTankActive)
{
    GameWorld w;
    twoDryTanks(w);
    w.addTank({0.0f, 2.0f, 0.5f});
    w.startMatch();
    EXPECT_TRUE(w.tanks[0]->active);
    EXPECT_FALSE(w.tanks[1]->active);
    EXPECT_FALSE(w.tanks[2]->active);
    EXPECT_EQ(w.match->current, 0u);

    Scene scene;
    Match empty(&scene, nullptr, nullptr);
    empty.start(); // no tank: nothing to make active, and no fault
    EXPECT_TRUE(empty.tanks.empty());
}

// The shell's slot stays the shell's own: whatever stands behind it in the
// scene when it goes, removeShell takes out the shell and nothing else.
TEST(Match, TheShellCallsKeepTheScenesOtherEntries)
{
    GameWorld w;
    twoDryTanks(w);
    w.startMatch();
    const unsigned sceneSize = w.scene.objectCount();
    const glm::mat4 muzzle = w.tanks[0]->muzzleMatrix();

    // `loaded` refers to the object that the match's shell pointer owns, so it is used only up to
    // removeShell.
    Bullet& loaded = w.match->loadShell(muzzle);
    EXPECT_EQ(w.match->shell.get(), &loaded);
    EXPECT_FALSE(loaded.launched);
    EXPECT_EQ(loaded.flight.start, muzzle[3]);
    EXPECT_EQ(w.scene.objectCount(), sceneSize) << "a loaded shell is not in the scene";

    w.match->launchShell();
    EXPECT_TRUE(loaded.launched);
    ASSERT_EQ(w.scene.objectCount(), sceneSize + 1);
    EXPECT_EQ(w.match->shellSlot, sceneSize);
    EXPECT_EQ(w.scene.getObject(sceneSize), w.match->shell);
    w.match->launchShell(); // once launched, again changes nothing
    EXPECT_EQ(w.scene.objectCount(), sceneSize + 1);

    // Something added behind the shell while it flies stays when it goes.
    const auto behind = makeTank(&w.scene, {0.0f, 2.0f, 0.5f});
    w.scene.add(behind);
    w.match->removeShell();
    EXPECT_EQ(w.match->shell, nullptr);
    // 0 is also the index of a real scene entry, so it is the null shell pointer, not the slot,
    // that tells that there is no shell.
    EXPECT_EQ(w.match->shellSlot, 0u);
    ASSERT_EQ(w.scene.objectCount(), sceneSize + 1);
    // The entry behind moved down by one, from sceneSize + 1 into the slot the shell had.
    EXPECT_EQ(w.scene.getObject(sceneSize), behind);
    // Brings the scene back to sceneSize entries, which the counts below compare against.
    w.scene.removeAt(sceneSize);

    // A loaded shell that never flew leaves the scene as it is; loading
    // over a flying shell takes the flying one out first.
    w.match->loadShell(muzzle);
    w.match->removeShell();
    EXPECT_EQ(w.scene.objectCount(), sceneSize);
    w.match->loadShell(muzzle);
    w.match->launchShell();
    // Holding a share keeps the old shell alive, so the new one cannot get the same address and
    // the comparison of pointers means something.
    const std::shared_ptr<Bullet> first = w.match->shell;
    w.match->loadShell(muzzle);
    EXPECT_NE(w.match->shell, first);
    EXPECT_EQ(w.scene.objectCount(), sceneSize);
    // The count alone would also fit if another entry had been removed in the shell's place.
    for (unsigned k = 0; k < w.scene.objectCount(); ++k)
        EXPECT_NE(w.scene.getObject(k), first);
}
